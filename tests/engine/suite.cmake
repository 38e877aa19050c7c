vt_add_suite(engine LIBS vt_engine)
