vt_add_suite(shell QT LIBS vt_shell vt_playlist)
