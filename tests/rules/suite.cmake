vt_add_suite(rules LIBS vt_playlist vt_app)
