#!/bin/sh
# Configures and builds one build tree: tools/build.sh DIR [SANITIZERS]
set -e
cd "$(dirname "$0")/.."
dir="$1"; sanitize="${2:-}"
cmake -S . -B "$dir" -G Ninja -DSANITIZE="$sanitize" >/dev/null
cmake --build "$dir"
