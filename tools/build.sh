#!/bin/sh
# Configures and builds one build tree: tools/build.sh DIR [SANITIZERS [CMAKE OPTIONS...]]
set -e
cd "$(dirname "$0")/.."
dir="$1"; sanitize="${2:-}"
shift
if [ $# -gt 0 ]; then shift; fi
cmake -S . -B "$dir" -G Ninja -DSANITIZE="$sanitize" "$@" >/dev/null
cmake --build "$dir"
