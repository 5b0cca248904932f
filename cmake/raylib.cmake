# Our static raylib (with the timed event-wait patch) and GLFW, built by scripts/deps.sh.
if(NOT QV_DEPS_PREFIX OR NOT EXISTS "${QV_DEPS_PREFIX}/lib/libraylib.a")
  message(FATAL_ERROR "raylib not found: run scripts/deps.sh and pass -DQV_DEPS_PREFIX=$(scripts/deps.sh --prefix) (or -DQV_CLIENT=OFF)")
endif()
find_package(OpenGL REQUIRED)
# raylib reads the X11 clipboard itself; GLFW loads the rest of X11 at run time.
find_package(X11 REQUIRED)
add_library(qv_raylib INTERFACE)
target_include_directories(qv_raylib SYSTEM INTERFACE "${QV_DEPS_PREFIX}/include")
target_link_libraries(qv_raylib INTERFACE "${QV_DEPS_PREFIX}/lib/libraylib.a" "${QV_DEPS_PREFIX}/lib/libglfw3.a"
                      OpenGL::GL X11::X11 Threads::Threads ${CMAKE_DL_LIBS} m rt)
