# Tests of the set-up scripts.
add_test(NAME deps_versions COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deps_versions.sh)
set_tests_properties(deps_versions PROPERTIES LABELS scripts)
