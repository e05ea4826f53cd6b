#!/usr/bin/env bash
# Builds the libFuzzer programs of the RTF and plain-text readers with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in their own tree (build-fuzz/ beside build/), and runs each for a while
# over a copy of the seed corpus. Any crash, hang, leak or sanitizer report stops the run with the
# failing input saved in the work folder.
#   transcript/formats/fuzz/run-fuzz.sh [seconds per target, default 60]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/../../.." && pwd)
tree="$root/build-fuzz"
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer -g"
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DVELLORO_BUILD_TESTS=OFF -DVELLORO_BUILD_BENCHMARKS=OFF -DVELLORO_FUZZ=ON >/dev/null
cmake --build "$tree" -j "${JOBS:-4}" --target fuzz_rtf fuzz_txt
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS=suppressions="$root/transcript/formats/fuzz/lsan.supp"
for kind in rtf txt; do
  work="$tree/fuzz-work-$kind"
  mkdir -p "$work/corpus"
  cp -n "$root/transcript/formats/fuzz/corpus/$kind/"* "$work/corpus/" 2>/dev/null || true
  echo "== fuzz_$kind for ${seconds}s"
  (cd "$work" && "$tree/transcript/formats/fuzz_$kind" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 corpus)
done
