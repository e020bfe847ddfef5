#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for SECONDS, all at once: tools/fuzz.sh [SECONDS [TARGET...]] (60 seconds and the targets
# chunk, chunk_round_trip, save, console and layout by default). Installs what it needs when missing
# (tools/install_deps.sh): the game's packages, clang with its fuzzer runtime and llvm-symbolizer.
# Seeds: tests/fuzz/corpus/<target>/. What a run learns: build-fuzz/corpus/<target>/. Every input
# that found a fault is kept in tests/fuzz/found/<target>/, where the unit tests run it too.
# Exits 1 when a run kept a new input there.
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
seconds="${1:-60}"
if [ $# -gt 0 ]; then shift; fi
targets="${*:-chunk chunk_round_trip save console layout}"
build="$root/build-fuzz"

mkdir -p "$build"
fuzzer_links() {
  command -v clang++ >/dev/null && command -v llvm-symbolizer >/dev/null &&
    printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
    clang++ -x c++ -fsanitize=fuzzer,address,undefined -o "$build/fuzzer_check" - 2>/dev/null
}
# clang with its fuzzer runtime, which Debian 12 keeps in a package of its own, and llvm's symbolizer.
tools/install_deps.sh clang llvm libclang-rt-dev
fuzzer_links || { echo "clang++ cannot link a libFuzzer target." >&2; exit 1; }
rm -f "$build/fuzzer_check"

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DSANITIZE=address,undefined -DCAVES_WERROR=ON \
  -DCAVES_BUILD_FUZZERS=ON -DCAVES_BUILD_BENCHMARKS=OFF \
  -DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link >/dev/null
set --
for target in $targets; do set -- "$@" --target "fuzz_$target"; done
cmake --build "$build" "$@"

# The targets make their scratch folders below TMPDIR; a crashed run cannot remove its own. In
# memory when the machine has such a folder: every chunk file is flushed to disk as it is written.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export CAVES_SOURCE_DIR="$root" ALSOFT_DRIVERS=null TMPDIR="$scratch"
export UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=1

found_before=$(find tests/fuzz/found -type f 2>/dev/null | wc -l)
for target in $targets; do
  mkdir -p "$build/corpus/$target" "tests/fuzz/found/$target"
  # A target without a dictionary of its own takes the one of its first word (chunk_round_trip: chunk).
  dictionary=""
  for name in "$target" "${target%%_*}"; do
    if [ -z "$dictionary" ] && [ -f "tests/fuzz/$name.dict" ]; then dictionary="-dict=$root/tests/fuzz/$name.dict"; fi
  done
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
