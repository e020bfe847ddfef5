#!/bin/sh
# Installs the Debian packages that the game, its tests and its asset scripts need, when missing;
# packages named as arguments are installed with them (tools/install_deps.sh clang llvm).
set -e
PACKAGES="$* cmake ninja-build g++ pkg-config libglfw3-dev libglm-dev libstb-dev libepoxy-dev
libopenal-dev libsndfile1-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool imagemagick sox lame
python3 python3-fonttools fonts-dejavu-core fonts-symbola"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then SUDO=""
elif command -v sudo >/dev/null; then SUDO="sudo"
else
  echo "Run as root, or install these packages first:$missing" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q $missing
