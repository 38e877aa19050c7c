# The install rules, run into a scratch prefix: what a desktop finds there (tests/install/).
add_test(NAME install.DesktopFindsThePlayer
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/desktop-finds-the-player.sh ${CMAKE_BINARY_DIR} ${VT_FIXTURE_DIR})
set_tests_properties(install.DesktopFindsThePlayer PROPERTIES FIXTURES_REQUIRED audio_fixtures)
add_test(NAME install.LibrariesNotFromTheStartFolder
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/libraries-not-from-the-start-folder.sh ${CMAKE_BINARY_DIR})
