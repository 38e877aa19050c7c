# libFuzzer on the settings loader for about a minute; built by the script itself with clang.
add_test(NAME fuzz.SettingsLoad COMMAND ${CMAKE_SOURCE_DIR}/scripts/fuzz-settings.sh 60)
set_tests_properties(fuzz.SettingsLoad PROPERTIES TIMEOUT 300 LABELS fuzz
  ENVIRONMENT "FUZZ_DIR=${CMAKE_BINARY_DIR}/fuzz")
