add_executable(player_bench ${CMAKE_CURRENT_LIST_DIR}/PlayerBench.cpp)
target_compile_definitions(player_bench PRIVATE VT_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures")
target_link_libraries(player_bench PRIVATE vt_app vt_playlist vt_mixer vt_bench_qt_main)
