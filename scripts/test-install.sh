#!/usr/bin/env bash
# test-install.sh BUILD_DIR
# Installs the build into a temporary prefix, checks the installed files, and starts the installed
# program from an unrelated working folder (needs DISPLAY, e.g. under scripts/with-xvfb.sh): it must
# take its data from the prefix, copy the shipped presets into a fresh user folder and show its window
# with the program's icon. Exits non-zero with the reason on the first failure.
set -u
build=$(cd "$1" && pwd)
tmp=$(cd "$(mktemp -d)" && pwd -P)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$tmp/prefix with blank"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log" >&2; fail "cmake --install"; }

# The installed files.
[ -x "$prefix/bin/velloro" ] || fail "no bin/velloro"
ls "$prefix"/share/velloro/presets/*.lvSubstitutions >/dev/null 2>&1 || fail "no presets in share/velloro/presets"
[ -f "$prefix/lib/udev/rules.d/70-velloro-footswitch.rules" ] || fail "no udev rule"
[ -f "$prefix/lib/velloro/libvelloro_https.so" ] || fail "no HTTPS module in lib/velloro"
# The playback engines' libraries are loaded by their system names when first needed, never linked.
linked=$(ldd "$prefix/bin/velloro" | grep -oE "lib(vlc|vlccore|gst[a-z]*)[-.0-9]*so[.0-9]*" | tr '\n' ' ')
[ -z "$linked" ] || fail "the program links $linked"
desktop="$prefix/share/applications/velloro.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=velloro %f' "$desktop" && grep -qx 'Icon=velloro' "$desktop" || fail "desktop entry: Exec or Icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
# A PNG of the size its folder names (the width and height fields of the PNG header).
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/velloro.png"
  [ -f "$icon" ] || fail "no icon $icon"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$icon is not a PNG"
  dims=$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')
  [ "$dims" = "$size $size" ] || fail "$icon is $dims"
done

# The installed program on a fresh user folder that has chosen its language and seen the news hint.
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY"
data="$tmp/data"
mkdir -p "$data/velloro" "$tmp/home" "$tmp/elsewhere"
printf 'LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n' >"$data/velloro/prefs.pref"
(cd "$tmp/elsewhere" && exec env HOME="$tmp/home" XDG_DATA_HOME="$data" VELLORO_NULL_AUDIO=1 \
  "$prefix/bin/velloro" >"$tmp/out.log" 2>&1) &
pid=$!
wid=
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || { cat "$tmp/out.log" >&2; fail "the installed program ended at start"; }
  wid=$(xdotool search --onlyvisible --pid "$pid" --name " Velloro v" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  sleep 0.2
done
[ -n "$wid" ] || fail "the installed program showed no main window"

log="$data/velloro/log.txt"
grep -qF "Program data: $prefix/share/velloro" "$log" || { cat "$log" >&2; fail "program data not taken from the prefix"; }
for preset in "$prefix"/share/velloro/presets/*; do
  cmp -s "$preset" "$data/velloro/presets/$(basename "$preset")" || fail "preset $(basename "$preset") not copied"
done
# The icons follow the window's first appearance: a few seconds at most.
icon=
for _ in $(seq 50); do
  xprop -id "$wid" _NET_WM_ICON 2>/dev/null | grep -q 'Icon (' && { icon=1; break; }
  sleep 0.1
done
[ -n "$icon" ] || fail "the window has no icon"
# The update check, started with the window, loads its HTTPS module from the prefix: whatever the
# network answers within the check's time limit, the module was there.
for _ in $(seq 50); do
  grep -q "WHILE UPDATE-CHECK" "$log" && break
  sleep 0.2
done
grep -q "WHILE UPDATE-CHECK" "$log" || { cat "$log" >&2; fail "the update check never answered"; }
if grep -q "HTTPS module" "$log"; then
  fail "the update check found no HTTPS module: $(grep 'HTTPS module' "$log")"
fi
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=

# Without its data folder the installed program never reaches back into the source tree it was built
# from (only a program that runs from its build tree does).
source_dir=$(cd "$(dirname "$0")/.." && pwd)
rm -rf "$prefix/share/velloro"
data="$tmp/data2"
mkdir -p "$data/velloro"
printf 'LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n' >"$data/velloro/prefs.pref"
(cd "$tmp/elsewhere" && exec env HOME="$tmp/home" XDG_DATA_HOME="$data" VELLORO_NULL_AUDIO=1 \
  "$prefix/bin/velloro" >"$tmp/out2.log" 2>&1) &
pid=$!
log="$data/velloro/log.txt"
for _ in $(seq 150); do
  kill -0 "$pid" 2>/dev/null || break
  grep -q "Program data: " "$log" 2>/dev/null && break
  sleep 0.2
done
grep -q "Program data: " "$log" 2>/dev/null || { cat "$tmp/out2.log" >&2; fail "no program data line without the data folder"; }
if grep -F "Program data: " "$log" | grep -qF "$source_dir/resources"; then
  fail "the installed program took its data from the source tree: $(grep -F 'Program data: ' "$log")"
fi
echo "installed program ran from $prefix"
exit 0
