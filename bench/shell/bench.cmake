add_executable(shell_bench ${CMAKE_CURRENT_LIST_DIR}/ImportBench.cpp)
target_link_libraries(shell_bench PRIVATE vt_app vt_playlist vt_mixer vt_bench_qt_main)
