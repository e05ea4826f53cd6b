#!/usr/bin/env bash
# with-wm.sh WM COMMAND [ARGS...]
# Runs a command on the current X display (DISPLAY, e.g. under scripts/with-xvfb.sh) with a window
# manager running: "openbox", "icewm" (with its task bar, which reserves a strip of the screen), "twm"
# (no EWMH, the focus follows the pointer; new windows placed by twm, not by hand), or "none" (the
# command runs on the bare display). Waits until the window manager has taken over the
# screen, exports VELLORO_TEST_WM with its name, and stops it afterwards.
set -u
wm=${1:?usage: with-wm.sh openbox|icewm|twm|none COMMAND [ARGS...]}
shift
export VELLORO_TEST_WM=$wm
[ "$wm" = none ] && exec "$@"
[ -n "${DISPLAY:-}" ] || { echo "with-wm.sh: no DISPLAY" >&2; exit 2; }
home=$(mktemp -d)
case $wm in
  openbox) cmd=(openbox --sm-disable) ;;
  icewm) cmd=(icewm) ;;
  twm)
    # Without RandomPlacement twm lets the user place each new window with the mouse.
    # Its default fonts need font packages; "fixed" is the X server's own.
    printf '%s\n' 'RandomPlacement' 'UsePPosition "on"' 'NoGrabServer' 'DecorateTransients' \
      'TitleFont "fixed"' 'ResizeFont "fixed"' 'MenuFont "fixed"' 'IconFont "fixed"' 'IconManagerFont "fixed"' \
      >"$home/twmrc"
    cmd=(twm -f "$home/twmrc") ;;
  *) echo "with-wm.sh: unknown window manager $wm" >&2; rm -rf "$home"; exit 2 ;;
esac
command -v "${cmd[0]}" >/dev/null 2>&1 || {
  echo "with-wm.sh: $wm is not installed (scripts/install-deps.sh installs it)" >&2; rm -rf "$home"; exit 2; }
# The window manager keeps its settings in a home of its own, away from the user's.
HOME=$home XDG_CONFIG_HOME=$home/.config "${cmd[@]}" >"$home/wm.log" 2>&1 &
wmpid=$!
ready=
for _ in $(seq 100); do
  kill -0 $wmpid 2>/dev/null || break
  # The window manager announces itself on the root window (EWMH); twm knows nothing of that, and has
  # taken over once its icon manager exists.
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then ready=1; break; fi
  if [ "$wm" = twm ] && xwininfo -root -tree 2>/dev/null | grep -q '"TWM Icon Manager"'; then ready=1; break; fi
  sleep 0.1
done
if [ -z "$ready" ]; then
  echo "with-wm.sh: $wm did not start" >&2; cat "$home/wm.log" >&2
  kill $wmpid 2>/dev/null; rm -rf "$home"; exit 2
fi
# A moment for the task bar to reserve its strip.
sleep 0.5
"$@"; rc=$?
kill $wmpid 2>/dev/null; wait $wmpid 2>/dev/null
rm -rf "$home"
exit $rc
