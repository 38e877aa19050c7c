# The engine against bare GStreamer and other players on the same files.
add_executable(baselines_bench ${CMAKE_CURRENT_LIST_DIR}/OpenLatencyBench.cpp)
target_compile_definitions(baselines_bench PRIVATE VT_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures")
target_link_libraries(baselines_bench PRIVATE vt_engine benchmark::benchmark)
