vt_add_suite(playlist QT LIBS vt_playlist vt_app vt_mixer)
