vt_add_suite(mixer QT LIBS vt_app vt_mixer vt_playlist vt_shell vt_settings vt_engine)
