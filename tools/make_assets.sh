#!/bin/sh
# Makes the fonts, sounds and textures that are built from Debian packages rather than committed.
set -e
cd "$(dirname "$0")/.."
