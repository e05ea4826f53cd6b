#!/usr/bin/env bash
# idle-cost.sh [SECONDS] [PROGRAM]
# What the program costs while nobody works with it: it is started with a 60-minute MP3 recording and
# a 3-hour transcript (paused, as after loading), left alone to load them, and then watched for SECONDS
# (60 by default; PROGRAM defaults to build-release/app/velloro, else build/app/velloro). Prints the
# share of one core it used and the wake-ups per second (context switches) of the whole process and of
# each of its threads, the GUI thread first. Runs on $DISPLAY when set, else on an Xvfb of its own.
# The recordings are made once in ${VELLORO_MEDIA_DIR:-/tmp/velloro-idle-media}.
set -u
seconds=${1:-60}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${2:-}
if [ -z "$program" ]; then
  program=$here/build-release/app/velloro
  [ -x "$program" ] || program=$here/build/app/velloro
fi
[ -x "$program" ] || { echo "idle-cost.sh: no program at $program" >&2; exit 2; }
if [ -z "${DISPLAY:-}" ]; then
  exec "$here/scripts/with-xvfb.sh" "$0" "$seconds" "$program"
fi

media_dir=${VELLORO_MEDIA_DIR:-/tmp/velloro-idle-media}
if [ ! -f "$media_dir/long-60min.mp3" ]; then
  maker=$here/scripts/make-media.sh
  [ -x "$maker" ] || maker=/work/shared/tools/make-media.sh
  "$maker" "$media_dir" --long >/dev/null || { echo "idle-cost.sh: the recordings could not be made" >&2; exit 2; }
fi

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/velloro"
printf 'LANGUAGE=en\r\nNEWS_HINT_VERSION=7.0.10\r\n' >"$work/velloro/prefs.pref"

# Three hours of two speakers taking turns, a stamp every paragraph, about 150 words a minute.
awk 'BEGIN {
  split("the recording plays while we type and every word counts", w, " ");
  for (m = 0; m < 180; m++) for (t = 0; t < 2; t++) {
    s = m * 60 + t * 30; line = sprintf("%s: #%02d:%02d:%02d-0# ", t ? "B" : "I", int(s / 3600), int(s / 60) % 60, s % 60);
    for (i = 0; i < 75; i++) line = line w[(m + i) % 10 + 1] (i == 74 ? "." : " ");
    print line } }' >"$work/three-hours.txt"

XDG_DATA_HOME=$work VELLORO_NULL_AUDIO=1 "$program" -M "$media_dir/long-60min.mp3" -T "$work/three-hours.txt" \
  >"$work/out" 2>&1 &
pid=$!
# Loading, laying out and decoding the waveform take some seconds; then it rests.
sleep "${VELLORO_IDLE_SETTLE:-30}"
kill -0 "$pid" 2>/dev/null || { echo "idle-cost.sh: the program ended" >&2; cat "$work/out" >&2; exit 1; }

# One line per thread: id, name, CPU ticks (user + system), context switches.
sample() {
  for task in /proc/"$pid"/task/*; do
    tid=${task##*/}
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    rest=${stat##*) }
    set -- $rest
    ticks=$((${12} + ${13}))
    sw=$(awk '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }' "$task/status" 2>/dev/null)
    name=$(tr ' ' '_' <"$task/comm" 2>/dev/null)
    echo "$tid $name $ticks $sw"
  done
}
sample >"$work/before"
sleep "$seconds"
sample >"$work/after"
hz=$(getconf CLK_TCK)

awk -v secs="$seconds" -v hz="$hz" -v main="$pid" '
  FNR == NR { t0[$1] = $3; s0[$1] = $4; next }
  {
    dt = $3 - t0[$1]; ds = $4 - s0[$1]; if (!($1 in s0)) { dt = $3; ds = $4; $2 = $2 "(new)" }
    ticks += dt; sw += ds
    line = sprintf("  %-8s %-16s %6.3f %%  %6.2f /s", $1, $2, 100 * dt / hz / secs, ds / secs)
    if ($1 == main) first = line; else if (ds > 0 || dt > 0) rest = rest line "\n"; else quiet++
  }
  END {
    printf "idle %d s: cpu %.3f %% of a core, %.2f wake-ups/s\n", secs, 100 * ticks / hz / secs, sw / secs
    printf "  thread   name              cpu       wake-ups\n%s (GUI thread)\n%s", first, rest
    printf "  %d more threads never woke\n", quiet
  }' "$work/before" "$work/after"
