vt_add_suite(settings LIBS vt_settings)
