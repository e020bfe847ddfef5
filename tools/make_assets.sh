#!/bin/sh
# Makes the fonts, sounds and texture from Debian packages, each only when one of its files is
# missing: they are committed, so a fresh clone normally has them all and this returns at once.
set -e
cd "$(dirname "$0")/.."

# any_missing FILE...: true when one of the files does not exist.
any_missing() {
  for file in "$@"; do
    [ -e "$file" ] || return 0
  done
  return 1
}

if any_missing dat/fonts/VGA437.ttf dat/fonts/symbolic/symbolic_cattail_extended.ttf \
  dat/fonts/symbolic/symbolic_items_extended.ttf dat/fonts/symbolic/symbolic_mobs_extended.ttf; then
  tools/make_fonts.py
fi

if any_missing dat/sounds/craft.wav dat/sounds/fail.wav dat/sounds/bckp.wav dat/sounds/ui_confirm.wav \
  dat/sounds/enter_water.wav dat/sounds/click.wav dat/sounds/eat.wav dat/sounds/drink.wav \
  dat/sounds/movement/sand1.wav dat/sounds/movement/sand2.wav dat/sounds/movement/sand3.wav \
  dat/sounds/movement/grass1.wav dat/sounds/movement/grass2.wav dat/sounds/movement/grass3.wav \
  dat/sounds/movement/rock_walk1.wav dat/sounds/movement/rock_walk2.wav \
  dat/sounds/movement/rock_walk3.wav dat/sounds/bfxr/walk1.wav dat/sounds/movement/enter_water.wav \
  dat/sounds/ambient12.wav dat/sounds/rain.mp3 dat/sounds/wet-pizza-rat.mp3; then
  tools/make_sounds.sh
fi

if any_missing res/plank.png; then
  tools/make_textures.sh
fi
