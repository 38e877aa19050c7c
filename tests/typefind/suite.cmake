# The engine's own typefinder, beside GStreamer's (tests/typefind/). A suite of its own: the engine
# suite's process knows only the output's plugins, as the player's does, and no typefinder of them.
vt_add_suite(typefind LIBS vt_engine)
