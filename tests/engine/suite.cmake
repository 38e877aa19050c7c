vt_add_suite(engine LIBS vt_engine)
# Built into the decoder executable, not the engine library.
target_sources(engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/engine/worker/IdlePages.cpp)
