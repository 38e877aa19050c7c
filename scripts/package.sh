#!/bin/sh
# Builds the Debian package into $BUILD_DIR (default <repo>/build) with `cpack -G DEB`.
# With --check, as on CI: installs it with apt-get as a user would, checks what it installed and
# that the installed program answers --version, then removes it again (its dependencies stay).
# Usage: package.sh [--check]
set -e
. "$(dirname "$0")/lib.sh"
BUILD_DIR=${BUILD_DIR:-$REPO/build}
"$REPO/scripts/build.sh"
(cd "$BUILD_DIR" && cpack -G DEB) >"$BUILD_DIR/cpack.log" 2>&1 \
    || { cat "$BUILD_DIR/cpack.log"; exit 1; }
# apt-get takes a local package by its path: an absolute one, whatever BUILD_DIR was.
deb=$(sed -n 's/^CPack: - package: \(.*\.deb\) generated\.$/\1/p' "$BUILD_DIR/cpack.log")
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
echo "package: $deb"
dpkg-deb -f "$deb" Package Version Depends Recommends
[ "${1:-}" = --check ] || exit 0

SUDO=""
[ "$(id -u)" = 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
install_deb() { $SUDO apt-get install -y "$deb"; }
# A fresh machine has no package lists yet: fetch them only when a dependency is missing.
install_deb || { $SUDO apt-get update && install_deb; }
trap '$SUDO apt-get remove -y vellumtrope >/dev/null' EXIT

passed=0 failed=0
check() { # check WHAT COMMAND...
    what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"
    else failed=$((failed + 1)); echo "FAILED: $what"; fi
}
listed() { dpkg -L vellumtrope | grep -qx "$1"; }
links() { [ -x "$1" ] && ! ldd "$1" | grep 'not found'; }
# A library or module: installed readable, not executable.
library_links() { [ -f "$1" ] && ! ldd "$1" | grep 'not found'; }
# --version answers without a display and names the packaged version.
version_answers() {
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 /usr/bin/vellumtrope --version 2>&1)
    status=$?
    echo "$out"
    [ $status = 0 ] && echo "$out" | grep -qF "$(dpkg-deb -f "$deb" Version)"
}

# installed_player_shows FACT: the installed player started; true once FACT (a function given the
# player's process) holds, within 10 s. The build tree it was made in must not be what it uses.
installed_player_shows() {
    scratch=$(mktemp -d)
    (cd "$scratch" && QT_QPA_PLATFORM=offscreen exec /usr/bin/vellumtrope) >/dev/null 2>&1 &
    player=$!
    shown=1
    for _ in $(seq 100); do
        "$1" "$player" && { shown=0; break; }
        sleep 0.1
    done
    kill "$player" 2>/dev/null; wait "$player" 2>/dev/null
    rm -rf "$scratch"
    return $shown
}
# It starts its decoder process from the installed libexec folder.
decoder_started() {
    for pid in $(pgrep -P "$1"); do
        [ "$(readlink "/proc/$pid/exe")" = /usr/libexec/vellumtrope-decoder ] && return 0
    done
    return 1
}
# It loads the installed windows.
windows_loaded() { grep -q " $windows\$" "/proc/$1/maps"; }

dpkg -L vellumtrope
check "dpkg lists /usr/bin/vellumtrope" listed /usr/bin/vellumtrope
check "dpkg lists the desktop entry" listed /usr/share/applications/vellumtrope.desktop
check "dpkg lists the metainfo" listed /usr/share/metainfo/org.vellumtrope.vellumtrope.metainfo.xml
check "dpkg lists the 48-pixel icon" listed /usr/share/icons/hicolor/48x48/apps/vellumtrope.png
check "the installed program finds its libraries" links /usr/bin/vellumtrope
check "the installed player finds its libraries" links /usr/libexec/vellumtrope-player
windows=$(dpkg -L vellumtrope | grep '/vellumtrope-windows.so$')
check "the installed windows find their libraries" library_links "$windows"
check "vellumtrope --version" version_answers
check "the installed player starts /usr/libexec/vellumtrope-decoder" installed_player_shows decoder_started
check "the installed player loads $windows" installed_player_shows windows_loaded
echo "package checks: $passed passed, $failed failed"
[ "$failed" = 0 ]
