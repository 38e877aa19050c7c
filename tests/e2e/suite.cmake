# The real program under a virtual display, with the sound server and the demo station.
add_test(NAME e2e.PlayerPlaysTheDemoStation
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/player-plays-station.sh $<TARGET_FILE:vellumtrope> ${CMAKE_BINARY_DIR}/e2e)
set_tests_properties(e2e.PlayerPlaysTheDemoStation PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
