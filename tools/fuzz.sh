#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for SECONDS, all at once: tools/fuzz.sh [SECONDS [TARGET...]] (60 seconds and the targets
# chunk, save and console by default).
# Seeds: tests/fuzz/corpus/<target>/. What a run learns: build-fuzz/corpus/<target>/. Every input
# that found a fault is kept in tests/fuzz/found/<target>/, where the unit tests run it too.
# Exits 1 when a run kept a new input there.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-60}"
if [ $# -gt 0 ]; then shift; fi
targets="${*:-chunk save console}"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSANITIZE=address,undefined -DCAVES_WERROR=ON \
  -DCAVES_BUILD_FUZZERS=ON -DCAVES_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
set --
for target in $targets; do set -- "$@" --target "fuzz_$target"; done
cmake --build "$build" "$@"

# The targets make their scratch folders below TMPDIR; a crashed run cannot remove its own.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export CAVES_SOURCE_DIR="$root" ALSOFT_DRIVERS=null TMPDIR="$scratch"
export UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1

found_before=$(find tests/fuzz/found -type f 2>/dev/null | wc -l)
for target in $targets; do
  mkdir -p "$build/corpus/$target" "tests/fuzz/found/$target"
  dictionary=""
  if [ -f "tests/fuzz/$target.dict" ]; then dictionary="-dict=$root/tests/fuzz/$target.dict"; fi
  # One worker per target that goes on after a fault, so that one known fault does not hide
  # the next; each fault's input is kept.
  "$build/tests/fuzz/fuzz_$target" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1 -print_funcs=0 \
    -artifact_prefix="$root/tests/fuzz/found/$target/" $dictionary \
    "$build/corpus/$target" "$root/tests/fuzz/corpus/$target" >"$build/fuzz_$target.log" 2>&1 &
done
wait

for target in $targets; do
  echo "== $target: $(grep -c '' "$build/fuzz_$target.log") log lines in $build/fuzz_$target.log"
  grep -h -E 'runtime error|ERROR: [A-Za-z]+Sanitizer|^SUMMARY: ' "$build/fuzz_$target.log" | sort | uniq -c || true
  tail -n 1 "$build/fuzz_$target.log"
done
found_after=$(find tests/fuzz/found -type f | wc -l)
echo "Inputs that found a fault: $((found_after - found_before)) new, $found_after in tests/fuzz/found."
[ "$found_after" -eq "$found_before" ]
