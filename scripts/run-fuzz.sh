#!/usr/bin/env bash
# Builds the libFuzzer programs of the readers of outside bytes with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own tree (build-fuzz/ beside build/), and runs each for a while
# over a copy of its seed corpus. A toolkit assertion, a crash, a hang, a leak, a sanitizer report or a
# broken property stops the run with the failing input saved in the target's work folder.
#   scripts/run-fuzz.sh [seconds per target, default 60] [target...]
# Targets: fuzz_rtf fuzz_txt (transcripts), fuzz_settings (prefs.pref, hotkeys.pref), fuzz_template
# (time-stamp template), fuzz_lockfile (lock files), fuzz_presets (.pre), fuzz_substitutions; all by
# default. JOBS sets the build's parallel jobs (default 4); FUZZ_TIMEOUT the seconds one input may take
# (default 10; more on a loaded machine).
set -euo pipefail
seconds=${1:-60}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
tree="$root/build-fuzz"
declare -A corpus=(
  [fuzz_rtf]=transcript/formats/fuzz/corpus/rtf
  [fuzz_txt]=transcript/formats/fuzz/corpus/txt
  [fuzz_settings]=core/fuzz/corpus/settings
  [fuzz_template]=core/fuzz/corpus/template
  [fuzz_lockfile]=app/fuzz/corpus/lockfile
  [fuzz_presets]=autotext/fuzz/corpus/presets
  [fuzz_substitutions]=resources/presets
)
declare -A folder=(
  [fuzz_rtf]=transcript/formats [fuzz_txt]=transcript/formats [fuzz_settings]=core [fuzz_template]=core
  [fuzz_lockfile]=app [fuzz_presets]=autotext [fuzz_substitutions]=autotext
)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_rtf fuzz_txt fuzz_settings fuzz_template fuzz_lockfile fuzz_presets fuzz_substitutions)
for t in "${targets[@]}"; do
  [ -n "${corpus[$t]:-}" ] || { echo "unknown target $t" >&2; exit 2; }
done

flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DVELLORO_BUILD_TESTS=OFF -DVELLORO_BUILD_BENCHMARKS=OFF -DVELLORO_FUZZ=ON >/dev/null
cmake --build "$tree" -j "${JOBS:-4}" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/scripts/fuzz-lsan.supp"
for t in "${targets[@]}"; do
  work="$tree/fuzz-work-${t#fuzz_}"
  mkdir -p "$work/corpus"
  cp -n "$root/${corpus[$t]}/"* "$work/corpus/" 2>/dev/null || true
  echo "== $t for ${seconds}s"
  (cd "$work" && "$tree/${folder[$t]}/$t" -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-10}" \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 corpus)
done
