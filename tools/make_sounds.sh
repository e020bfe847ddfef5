#!/bin/sh
# Makes every sound of the game from synthesised tones and noise with sox and lame.
# Deterministic (sox -R): running it again gives the same files, byte for byte.
# Everything is mono 16-bit at 22.05 kHz (small files, and no effect here needs more) except the
# MP3 tracks (see there).
set -e
cd "$(dirname "$0")/.."
out=dat/sounds
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/movement" "$out/bfxr"

RATE=22050

# tone FILE EFFECT...: synthesises one mono piece from silence.
tone() {
  file="$1"; shift
  sox -R -n -r "$RATE" -c 1 -b 16 "$file" "$@"
}

# mix OUT IN...: adds the inputs at half level each, with room for their peaks to meet.
mix() {
  result="$1"; shift
  args=""
  for input in "$@"; do args="$args -v 0.5 $input"; done
  # shellcheck disable=SC2086
  sox -R -m $args "$result"
}

# minus A B: A - B, for fade lengths.
minus() {
  awk "BEGIN { print $1 - $2 }"
}

# finish IN OUT PEAK_DB: normalises to a peak level, so every effect sits at a known loudness.
finish() {
  sox -R "$1" -r "$RATE" -c 1 -b 16 "$2" gain -n "$3"
}

# ---------------------------------------------------------------------------------------------
# Effects

# click: a short, soft tick for buttons.
tone "$tmp/click.wav" synth 0.03 sine 2200 synth 0.03 whitenoise mix lowpass 5000 \
  fade q 0.001 0.03 0.028 vol 0.5
finish "$tmp/click.wav" "$out/click.wav" -6

# ui_confirm: two rising chime notes, a fifth apart.
tone "$tmp/note1.wav" synth 0.09 pluck C6 fade q 0.002 0.09 0.05
tone "$tmp/note2.wav" synth 0.26 pluck G6 fade q 0.002 0.26 0.22
sox -R "$tmp/note1.wav" "$tmp/note2.wav" "$tmp/confirm.wav"
finish "$tmp/confirm.wav" "$out/ui_confirm.wav" -4

# craft: two knocks of a mallet on wood, the second a little higher.
knock() {
  tone "$tmp/thump.wav" synth 0.10 sine "$2" fade q 0.002 0.10 0.09
  tone "$tmp/snap.wav" synth 0.04 whitenoise bandpass "$3" 1.2q fade q 0.001 0.04 0.035 vol 0.5
  mix "$1" "$tmp/thump.wav" "$tmp/snap.wav"
}
knock "$tmp/knock1.wav" 190-110 1800
knock "$tmp/knock2.wav" 240-140 2300
sox -R "$tmp/knock1.wav" "$tmp/k1pad.wav" pad 0 0.06
sox -R "$tmp/k1pad.wav" "$tmp/knock2.wav" "$tmp/craft.wav"
finish "$tmp/craft.wav" "$out/craft.wav" -3

# fail: a soft falling two-note "uh-oh".
tone "$tmp/fail1.wav" synth 0.12 triangle 392 lowpass 1500 fade q 0.005 0.12 0.03
tone "$tmp/fail2.wav" synth 0.24 triangle 294 lowpass 1500 fade q 0.005 0.24 0.18
sox -R "$tmp/fail1.wav" "$tmp/fail2.wav" "$tmp/fail.wav"
finish "$tmp/fail.wav" "$out/fail.wav" -5

# bckp (collect): a rustle of the pack, then a rising pop.
tone "$tmp/rustle.wav" synth 0.09 pinknoise bandpass 3000 1q fade h 0.01 0.09 0.06 vol 0.4
tone "$tmp/pop.wav" synth 0.10 sine 520-1250 fade q 0.003 0.10 0.07
sox -R "$tmp/rustle.wav" "$tmp/pop.wav" "$tmp/collect.wav"
finish "$tmp/collect.wav" "$out/bckp.wav" -4

# splash(name length depth): falling noise with a few bubbles rising through it.
splash() {
  tone "$tmp/wash.wav" synth "$2" pinknoise lowpass "$3" fade q 0.005 "$2" "$(minus "$2" 0.02)"
  tone "$tmp/bubble1.wav" synth 0.06 sine 500-1100 fade q 0.002 0.06 0.05 pad 0.04
  tone "$tmp/bubble2.wav" synth 0.05 sine 700-1400 fade q 0.002 0.05 0.04 pad 0.13
  tone "$tmp/bubble3.wav" synth 0.05 sine 450-900 fade q 0.002 0.05 0.04 pad 0.21
  mix "$1" "$tmp/wash.wav" "$tmp/bubble1.wav" "$tmp/bubble2.wav" "$tmp/bubble3.wav"
}
splash "$tmp/splash.wav" 0.40 2500
finish "$tmp/splash.wav" "$out/enter_water.wav" -4
splash "$tmp/wade.wav" 0.55 1400
finish "$tmp/wade.wav" "$out/movement/enter_water.wav" -3

# eat (crunch): three bites of something crisp.
bite() {
  tone "$1" synth 0.05 whitenoise bandpass "$2" 0.8q tremolo 90 80 fade q 0.002 0.05 0.03 pad 0 0.05
}
bite "$tmp/bite1.wav" 1400
bite "$tmp/bite2.wav" 1900
bite "$tmp/bite3.wav" 1600
sox -R "$tmp/bite1.wav" "$tmp/bite2.wav" "$tmp/bite3.wav" "$tmp/eat.wav"
finish "$tmp/eat.wav" "$out/eat.wav" -4

# drink: two gulps.
tone "$tmp/gulp1.wav" synth 0.09 sine 260-620 lowpass 1500 fade q 0.005 0.09 0.06 pad 0 0.12
tone "$tmp/gulp2.wav" synth 0.09 sine 240-560 lowpass 1500 fade q 0.005 0.09 0.06
sox -R "$tmp/gulp1.wav" "$tmp/gulp2.wav" "$tmp/drink.wav"
finish "$tmp/drink.wav" "$out/drink.wav" -4

# ---------------------------------------------------------------------------------------------
# Footsteps: three takes per ground so repeated steps do not sound like a machine.

# sand: a soft, dry crunch.
step_sand() {
  tone "$tmp/s.wav" synth "$2" whitenoise bandpass "$3" 0.7q fade h 0.008 "$2" "$(minus "$2" 0.02)"
  finish "$tmp/s.wav" "$1" -9
}
step_sand "$out/movement/sand1.wav" 0.11 3200
step_sand "$out/movement/sand2.wav" 0.13 3800
step_sand "$out/movement/sand3.wav" 0.10 3500

# grass: a brushing rustle.
step_grass() {
  tone "$tmp/g.wav" synth "$2" pinknoise highpass "$3" lowpass 7000 tremolo "$4" 60 \
    fade h 0.015 "$2" "$(minus "$2" 0.04)"
  finish "$tmp/g.wav" "$1" -9
}
step_grass "$out/movement/grass1.wav" 0.16 2500 30
step_grass "$out/movement/grass2.wav" 0.18 2200 24
step_grass "$out/movement/grass3.wav" 0.15 2800 36

# rock: a dull tap of a sole on stone.
step_rock() {
  tone "$tmp/r1.wav" synth 0.07 sine "$2" fade q 0.002 0.07 0.06
  tone "$tmp/r2.wav" synth 0.05 brownnoise lowpass "$3" fade q 0.001 0.05 0.045 vol 0.7
  mix "$tmp/r.wav" "$tmp/r1.wav" "$tmp/r2.wav"
  finish "$tmp/r.wav" "$1" -8
}
step_rock "$out/movement/rock_walk1.wav" 130-80 900
step_rock "$out/movement/rock_walk2.wav" 150-90 1100
step_rock "$out/movement/rock_walk3.wav" 120-75 800

# walk1: the step on any other ground, a small muffled blip.
tone "$tmp/walk.wav" synth 0.06 square 150-90 lowpass 900 fade q 0.002 0.06 0.05
finish "$tmp/walk.wav" "$out/bfxr/walk1.wav" -10

# ---------------------------------------------------------------------------------------------
# Ambient loops. A loop of LENGTH seconds is cut from LENGTH + XFADE seconds of continuous sound:
# its first XFADE seconds are faded in while the sound that follows its end is faded out over
# them, so the last sample of the loop runs straight on into its first: no click at the seam.

# seamless IN OUT LENGTH XFADE: makes OUT, a seamless loop of LENGTH seconds, from IN.
seamless() {
  sox -R "$1" "$tmp/head.wav" trim 0 "$4" fade q "$4" 0 0
  sox -R "$1" "$tmp/tail.wav" trim "$3" "$4" fade q 0 "$4" "$4"
  sox -R -m -v 1 "$tmp/head.wav" -v 1 "$tmp/tail.wav" "$tmp/join.wav"
  sox -R "$1" "$tmp/body.wav" trim "$4" "$(minus "$3" "$4")"
  sox -R "$tmp/join.wav" "$tmp/body.wav" "$2"
}

LOOP=8
XFADE=1.5
RAW=$(awk "BEGIN { print $LOOP + $XFADE }")

# fit_loop IN OUT: pads a piece that starts within the loop with silence to the loop's length.
fit_loop() {
  sox -R "$1" "$tmp/padded.wav" pad 0 "$LOOP"
  sox -R "$tmp/padded.wav" "$2" trim 0 "$LOOP"
}

# ambient12 (day): a gentle wind with a few birds, the birds away from the seam.
tone "$tmp/wind_raw.wav" synth "$RAW" pinknoise lowpass 500 tremolo 0.23 40 vol 0.5
seamless "$tmp/wind_raw.wav" "$tmp/wind.wav" "$LOOP" "$XFADE"
chirp() {
  tone "$tmp/c1.wav" synth 0.07 sine "$2" fade q 0.01 0.07 0.05 pad 0 0.04
  tone "$tmp/c2.wav" synth 0.09 sine "$3" fade q 0.01 0.09 0.07
  sox -R "$tmp/c1.wav" "$tmp/c2.wav" "$tmp/c.wav" pad "$4" vol 0.18
  fit_loop "$tmp/c.wav" "$1"
}
chirp "$tmp/bird1.wav" 2600-3400 3300-2700 2.0
chirp "$tmp/bird2.wav" 3000-3800 3600-3000 2.4
chirp "$tmp/bird3.wav" 2200-2900 2800-2300 5.3
mix "$tmp/day.wav" "$tmp/wind.wav" "$tmp/bird1.wav" "$tmp/bird2.wav" "$tmp/bird3.wav"
finish "$tmp/day.wav" "$out/ambient12.wav" -8

# The MP3 tracks are made at 44.1 kHz: libsndfile removes the encoder's delay and padding only
# from MPEG-1 streams, and only then does the decoded loop start and end without a gap.
RATE=44100

# rain: steady rainfall, a wash of noise with a brighter patter on top.
tone "$tmp/rain_low.wav" synth "$RAW" brownnoise lowpass 1200 vol 0.6
tone "$tmp/rain_high.wav" synth "$RAW" whitenoise vol 0.4 highpass 3000 lowpass 8000 tremolo 7 30 vol 0.3
mix "$tmp/rain_raw.wav" "$tmp/rain_low.wav" "$tmp/rain_high.wav"
seamless "$tmp/rain_raw.wav" "$tmp/rain_loop.wav" "$LOOP" "$XFADE"
finish "$tmp/rain_loop.wav" "$tmp/rain.wav" -8
lame --quiet --noreplaygain -m m -b 64 "$tmp/rain.wav" "$out/rain.mp3"

# wet-pizza-rat (cave): a low hum whose periods fit the loop exactly, dripping water, a draught.
tone "$tmp/hum.wav" synth "$LOOP" sine 55 synth "$LOOP" sine mix 82.5 tremolo 0.25 30 vol 0.35
tone "$tmp/draught_raw.wav" synth "$RAW" brownnoise lowpass 300 vol 0.35
seamless "$tmp/draught_raw.wav" "$tmp/draught.wav" "$LOOP" "$XFADE"
drip() {
  tone "$tmp/d.wav" synth 0.05 sine "$2" fade q 0.002 0.05 0.045 reverb 40 pad "$3" vol 0.4
  fit_loop "$tmp/d.wav" "$1"
}
drip "$tmp/drip1.wav" 1400-700 1.6
drip "$tmp/drip2.wav" 1700-900 3.9
drip "$tmp/drip3.wav" 1250-650 6.1
mix "$tmp/cave.wav" "$tmp/hum.wav" "$tmp/draught.wav" "$tmp/drip1.wav" "$tmp/drip2.wav" "$tmp/drip3.wav"
finish "$tmp/cave.wav" "$tmp/cave_loop.wav" -8
lame --quiet --noreplaygain -m m -b 64 "$tmp/cave_loop.wav" "$out/wet-pizza-rat.mp3"
