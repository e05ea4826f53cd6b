#!/usr/bin/env bash
# with-xvfb.sh COMMAND [ARGS...]
# Runs a command on a private Xvfb server of its own (the display number is chosen by the server,
# so several window tests can run side by side), and stops the server afterwards. The screen is
# 1280x1024 unless VELLORO_XVFB_SCREEN gives another (e.g. 1280x720x24).
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "with-xvfb.sh: Xvfb is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${VELLORO_XVFB_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
read -r -t 20 num <"$fifo"; rm -f "$fifo"
if [ -z "${num:-}" ]; then echo "with-xvfb.sh: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 2; fi
export DISPLAY=":$num"
unset WAYLAND_DISPLAY
# The toolkit's own settings (the file dialog's size and columns) stay in memory: a test run never
# writes into the user's settings, nor looks for a session bus to write them.
export GSETTINGS_BACKEND=memory
"$@"; rc=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
exit $rc
