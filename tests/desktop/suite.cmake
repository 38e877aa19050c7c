vt_add_suite(desktop LIBS vt_desktop)
