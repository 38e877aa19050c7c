# `cpack -G DEB` in the build folder packs everything the install rules install, whichever targets
# add them. The libraries come from dpkg-shlibdeps; what the player loads at run time by name, the
# GStreamer plugins for its formats and output and the MIDI soundfont, is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellumtrope)
set(CPACK_PACKAGE_CONTACT "Vellumtrope developers <developers@vellumtrope.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop audio player for files and internet radio")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}
 Vellumtrope plays MP3, WAV, Ogg Vorbis, FLAC, WMA, MIDI and S3M files and internet radio
 streams, with a playlist and a mixer with a ten-band equaliser.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, \
gstreamer1.0-plugins-bad, gstreamer1.0-plugins-ugly, gstreamer1.0-libav, gstreamer1.0-pulseaudio, \
timgm6mb-soundfont")
# The windows are laid out with Arial's metrics; Liberation Sans has them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
include(CPack)
