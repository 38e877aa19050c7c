#!/bin/bash
# Installs the build into a scratch prefix and checks it as a desktop reads it: the program and its
# libraries, a desktop entry and AppStream metainfo that Debian's validators accept, the icon in
# every usual size, and a MimeType list that claims each format the player opens under the name the
# desktop's MIME database gives the fixture files (a file manager offers "Open with" by that name),
# and that the desktop, reading the prefix, offers the player for those types.
# Usage: desktop-finds-the-player.sh BUILD_DIR FIXTURE_DIR
set -u
BUILD=$1
FIXTURES=$2
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
P=$SCRATCH/prefix
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

cmake --install "$BUILD" --prefix "$P" >"$SCRATCH/install.log" \
    || { cat "$SCRATCH/install.log"; echo "FAILED: cmake --install"; exit 1; }

program=$P/bin/vellumtrope
[ -x "$program" ] || fail "no executable bin/vellumtrope"
# The player and the windows it loads find the libraries installed beside them.
windows=$(find "$P" -name vellumtrope-windows.so)
[ -n "$windows" ] || fail "no vellumtrope-windows.so installed"
for binary in "$program" "$P/libexec/vellumtrope-player" $windows; do
    missing=$(ldd "$binary" 2>&1 | grep 'not found')
    [ -z "$missing" ] || fail "$binary: libraries not found: $missing"
done

desktop=$P/share/applications/vellumtrope.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "vellumtrope %U" ] || fail "Exec=$(key Exec)"
[ "$(key Categories)" = "AudioVideo;Audio;Player;" ] || fail "Categories=$(key Categories)"

metainfo=$(find "$P/share/metainfo" -name '*.metainfo.xml')
[ "$(echo "$metainfo" | wc -w)" = 1 ] || fail "metainfo files: ${metainfo:-none}"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"
id=$(sed -n 's:.*<id>\(.*\)</id>.*:\1:p' "$metainfo")
[ "$(basename "$metainfo")" = "$id.metainfo.xml" ] || fail "metainfo file named $(basename "$metainfo") for id $id"
grep -q '<launchable type="desktop-id">vellumtrope.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not launch vellumtrope.desktop"

icons=$P/share/icons/hicolor
icon=$(key Icon)
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/$icon.png
    got=$(identify -format '%m %wx%h' "$png" 2>/dev/null)
    [ "$got" = "PNG ${size}x${size}" ] || fail "$png: ${got:-missing}"
done
[ -f "$icons/scalable/apps/$icon.svg" ] || fail "no scalable $icon.svg"

mime_types=";$(key MimeType)"
for file in tone440.mp3 tone440.wav tone440.ogg tone440.flac tone440.wma tiny.mid tiny.s3m; do
    type=$(gio info -a standard::content-type "$FIXTURES/$file" | sed -n 's/^ *standard::content-type: //p')
    case $mime_types in
    *";$type;"*) echo "$file: $type" ;;
    *) fail "$file is ${type:-of no type}, which MimeType= does not list" ;;
    esac
    # As "Open with" asks, with the prefix among the data folders and its bin on the PATH.
    PATH=$P/bin:$PATH XDG_DATA_DIRS=$P/share:/usr/share XDG_DATA_HOME=$SCRATCH/no-user-data gio mime "$type" | grep -q "vellumtrope.desktop" \
        || fail "the desktop does not offer the player for $type"
done

[ $failures = 0 ] || exit 1
echo "installed tree: every check passed"
