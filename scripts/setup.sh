#!/bin/sh
# shellcheck disable=SC2086,SC2116 # the package lists are split into words on purpose
# Installs the Debian 12 packages the project needs, only those that are missing.
# Usage: setup.sh [EXTRA_PACKAGE...]   (e.g. setup.sh mpv for the benchmarks)
set -e
PACKAGES="g++ cmake pkg-config libgtest-dev googletest libbenchmark-dev qt6-base-dev libtinyxml-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly gstreamer1.0-libav
  gstreamer1.0-alsa gstreamer1.0-pulseaudio libpulse-dev libdbus-1-dev timgm6mb-soundfont fonts-liberation pulseaudio
  pulseaudio-utils xvfb xauth x11-utils xdotool openbox imagemagick sox ffmpeg icecast2 curl python3
  procps clang libclang-rt-14-dev dpkg-dev desktop-file-utils appstream libglib2.0-bin shared-mime-info
  dbus-daemon dbus-bin"

# One query for all: a second run takes about a second.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' $PACKAGES "$@" 2>/dev/null \
    | awk '/ install ok installed$/ { print $1 }')
missing=$(for p in $PACKAGES "$@"; do echo "$installed" | grep -qx "$p" || echo "$p"; done)
[ -z "$missing" ] && exit 0

echo "Installing: $(echo $missing)"
SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
install() { $SUDO apt-get install -y $missing; }
# A fresh machine has no package lists yet: fetch them only when the install needs them.
install || { $SUDO apt-get update && install; }
