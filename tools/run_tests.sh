#!/bin/sh
# Installs what is missing, then builds and runs every test: a plain build, one with
# AddressSanitizer and UndefinedBehaviorSanitizer, and one with ThreadSanitizer for the
# tests that need no window.
set -e
cd "$(dirname "$0")/.."
tools/install_deps.sh
tools/make_assets.sh
export ALSOFT_DRIVERS=null
jobs=$(nproc)
root=$(pwd)

tools/build.sh build "" -DCAVES_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

tools/build.sh build-asan address,undefined -DCAVES_WERROR=ON
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs" --timeout 900)

tools/build.sh build-tsan thread -DCAVES_WERROR=ON
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan_suppressions.txt" ctest --output-on-failure -j "$jobs" --timeout 900 -LE gl)
