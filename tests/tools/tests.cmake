# The mapcode tool, run as a process on prepared inputs.
add_executable(mapcode_tests ${CMAKE_CURRENT_LIST_DIR}/mapcode_test.cpp)
target_link_libraries(mapcode_tests PRIVATE qv_mapcode GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(mapcode_tests PRIVATE QV_MAPCODE_PATH="$<TARGET_FILE:mapcode>")
add_dependencies(mapcode_tests mapcode)
gtest_discover_tests(mapcode_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The picture tool: the same bytes on every run, the sizes and the framing the screens rely on.
if(TARGET pictures)
  add_test(NAME pictures_same COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/pictures_same.sh $<TARGET_FILE:pictures>
                                      ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/pictures_same)
  set_tests_properties(pictures_same PROPERTIES LABELS tools TIMEOUT 120 SKIP_RETURN_CODE 77)
endif()
