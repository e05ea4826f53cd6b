#!/usr/bin/env bash
# start-loop.sh [COUNT] [PROGRAM]
# Starts the program COUNT times (300 by default; PROGRAM defaults to build/app/velloro), each time as
# the only client of a fresh plain X server made by xvfb-run (one that resets when its last client
# leaves), waits until its start is done (its log says so), ends it with SIGTERM as a logout would, and
# counts the starts that failed: a toolkit that could not start, a start that never finished, a
# program that did not end cleanly on SIGTERM. Exit status 0 when every start succeeded.
set -u
count=${1:-300}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-$here/build/app/velloro}
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "start-loop.sh: xvfb-run is not installed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi
if [ ! -x "$program" ]; then
  echo "start-loop.sh: no program at $program" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/velloro"
# English chosen and the news seen: no question at start.
printf 'LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n' >"$work/velloro/prefs.pref"

failed=0
for ((i = 1; i <= count; i++)); do
  rm -f "$work/velloro/log.txt" "$work/pid" "$work/err"
  XDG_DATA_HOME=$work VELLORO_NULL_AUDIO=1 \
    xvfb-run -a -s '-screen 0 1280x1024x24 -nolisten tcp' \
    sh -c 'echo $$ >"$0/pid"; exec "$1"' "$work" "$program" 2>"$work/err" &
  runner=$!
  why=""
  # Up to 30 s for the start: the log's last start-up line.
  for ((t = 0; t < 300; t++)); do
    if grep -q "INIT CRASHGUARD - DONE" "$work/velloro/log.txt" 2>/dev/null; then break; fi
    if ! kill -0 $runner 2>/dev/null; then why="ended during the start"; break; fi
    sleep 0.1
  done
  if [ -z "$why" ] && [ "$t" -ge 300 ]; then why="the start did not finish within 30 s"; fi
  if [ -z "$why" ]; then
    kill -TERM "$(cat "$work/pid")" 2>/dev/null
  else
    kill -KILL "$(cat "$work/pid" 2>/dev/null)" 2>/dev/null
  fi
  # xvfb-run waits for the program, then stops its server.
  for ((t = 0; t < 150; t++)); do
    kill -0 $runner 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $runner 2>/dev/null; then
    why=${why:-"did not end within 15 s of SIGTERM"}
    kill -KILL "$(cat "$work/pid" 2>/dev/null)" 2>/dev/null
  fi
  wait $runner
  rc=$?
  if [ -z "$why" ] && [ $rc -ne 0 ]; then why="exit status $rc"; fi
  if grep -q "Unable to initialize GTK" "$work/err" 2>/dev/null; then why="Unable to initialize GTK+"; fi
  if [ -n "$why" ]; then
    failed=$((failed + 1))
    echo "start $i: FAILED ($why)"
    sed 's/^/    /' "$work/err" | head -5
  fi
done
echo "start-loop: $count starts, $failed failed"
[ $failed -eq 0 ]
