# The services tests talk HTTP to servers of their own on loopback, and run the workshop server in process.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
target_link_libraries(services_tests PRIVATE PkgConfig::HTTPLIB)
if(TARGET qv_workshop)
  target_link_libraries(services_tests PRIVATE qv_workshop)
endif()

# Tests that need the fixed local-workshop port run one at a time under a resource lock.
file(GLOB QV_PORT_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/services/port47832/*.cpp")
if(QV_PORT_TESTS)
  add_executable(services_port_tests ${QV_PORT_TESTS})
  find_package(ZLIB REQUIRED) # packs the compressed bodies the server must refuse
  target_link_libraries(services_port_tests PRIVATE qv_services PkgConfig::HTTPLIB ZLIB::ZLIB GTest::gtest
                        GTest::gtest_main)
  if(TARGET workshop-server)
    target_link_libraries(services_port_tests PRIVATE qv_workshop)
    target_compile_definitions(services_port_tests PRIVATE QV_WORKSHOP_SERVER="$<TARGET_FILE:workshop-server>")
    add_dependencies(services_port_tests workshop-server)
  endif()
  gtest_discover_tests(services_port_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RESOURCE_LOCK port47832 LABELS services)
endif()
