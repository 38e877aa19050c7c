# A sound server of its own, started and restarted by the test: its own process, as the engine's
# device list lives for the whole process.
vt_add_suite(soundserver LIBS vt_engine)
