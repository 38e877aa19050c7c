# The real program under a virtual display with openbox, the sound server and the demo station.
# vt_add_e2e(NAME SCRIPT): tests/e2e/SCRIPT runs with the program and an artefacts folder as arguments.
function(vt_add_e2e name script)
  add_test(NAME e2e.${name}
    COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script} $<TARGET_FILE:vellumtrope> ${CMAKE_BINARY_DIR}/e2e)
  set_tests_properties(e2e.${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 180 RUN_SERIAL TRUE)
endfunction()

vt_add_e2e(PlayerPlaysTheDemoStation player-plays-station.sh)
vt_add_e2e(EveryWindowCarriesTheIcon window-icons.sh)
vt_add_e2e(DesktopLaunch desktop-launch.sh)
vt_add_e2e(DesktopMpris desktop-mpris.sh)
vt_add_e2e(DesktopWithoutSessionBus desktop-no-bus.sh)
vt_add_e2e(WindowPositionsHoldAcrossRestarts window-positions.sh)
vt_add_e2e(FocusAndDialogs focus-and-boxes.sh)
vt_add_e2e(QuietSoundShowsInTheLevelBars quiet-meters.sh)
vt_add_e2e(EndRequestsWriteTheWindowPositions end-requests.sh)
vt_add_e2e(RaiseGivesTheKeysToTheDialogInFront raise-to-dialog.sh)
vt_add_e2e(MinimisedWindowsGoAndComeBackTogether minimised-windows.sh)
