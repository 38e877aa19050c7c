#!/bin/sh
# Fuzzes the settings loader for SECONDS (default 60) with libFuzzer under ASan, UBSan and leak
# detection. Exits non-zero on any finding; the input that caused it is kept in $FUZZ_DIR/findings.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_DIR:-$root/build/fuzz}
rm -rf "$out/seeds"
mkdir -p "$out/corpus" "$out/seeds" "$out/findings"

clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -I"$root" "$root/tests/fuzz/SettingsLoadFuzz.cpp" "$root/settings/SettingsStore.cpp" \
    "$root/settings/ReplaceFile.cpp" -ltinyxml -o "$out/settings-load-fuzz"

seed() { printf '%b' "$2" > "$out/seeds/$1"; }
seed example '<?xml version="1.0" ?>\n<xmlfile>\n    <!-- Settings for xmlfile -->\n    <Messages>\n        <vellumtrope>setting file</vellumtrope>\n    </Messages>\n    <Windows>\n        <Window name="Vellumtrope" x="412" y="260" w="334" h="162" />\n        <Window name="Playlist" x="752" y="98" w="349" h="540" />\n    </Windows>\n</xmlfile>\n'
seed empty-sections '<?xml version="1.0" ?>\n<xmlfile>\n    <!-- Settings for xmlfile -->\n    <Messages />\n    <Windows />\n</xmlfile>\n'
seed odd-values '<r>\r\n<Messages><a>  x &amp; &#x0A; y </a><b/><c><d>n</d></c></Messages>\r<Windows><Window name="q&quot;&lt;" x="12.7" y="abc" w="-8" h=" +5"/><Frame/></Windows></r>'
seed cut-utf8 '<?xml version="1.0" encoding="UTF-8" ?><r><Windows><Window name="\0360'
seed comment-first '<?xml version="1.0" encoding="UTF-8" ?><!DOCTYPE r><r><Messages><!-- c --><k>v</k></Messages><Windows><![CDATA[x]]><Window/></Windows></r>'

cat > "$out/xml.dict" <<'DICT'
"<"
"</"
"/>"
">"
"<!--"
"-->"
"<?xml version=\"1.0\" ?>"
"encoding=\"UTF-8\""
"<![CDATA["
"]]>"
"<!DOCTYPE"
"&amp;"
"&lt;"
"&quot;"
"&#x"
"&#"
"\xef\xbb\xbf"
"Messages"
"Windows"
"Window"
"name=\""
"x=\""
"=\"-"
DICT

# The loader round-trips through files: keep them on tmpfs so fsync costs nothing. libFuzzer ends
# without running the target's clean-up, so the script removes the scratch folder itself.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
TMPDIR=$(mktemp -d "$shm/vt-settings-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$out/settings-load-fuzz" "$out/corpus" "$out/seeds" -dict="$out/xml.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -artifact_prefix="$out/findings/" -print_final_stats=1
