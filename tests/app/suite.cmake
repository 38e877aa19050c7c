vt_add_suite(app QT LIBS vt_app vt_playlist vt_mixer)
