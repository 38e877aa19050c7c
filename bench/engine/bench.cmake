add_executable(engine_bench ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp)
target_compile_definitions(engine_bench PRIVATE VT_FIXTURE_DIR="${CMAKE_BINARY_DIR}/fixtures")
target_link_libraries(engine_bench PRIVATE vt_engine benchmark::benchmark)
