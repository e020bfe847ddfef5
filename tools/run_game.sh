#!/bin/sh
# Installs what is missing, builds the game and runs it from the repository (it reads dat/ and res/).
set -e
cd "$(dirname "$0")/.."
tools/install_deps.sh
tools/make_assets.sh
tools/build.sh build-game "" -DCAVES_BUILD_TESTS=OFF -DCAVES_BUILD_BENCHMARKS=OFF
exec build-game/caves
