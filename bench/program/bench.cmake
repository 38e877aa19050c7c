# The engine alone playing a location: the baseline for program-vs-engine.sh.
add_executable(engine_alone_player ${CMAKE_CURRENT_LIST_DIR}/EngineAlonePlayer.cpp)
target_link_libraries(engine_alone_player PRIVATE vt_engine)
