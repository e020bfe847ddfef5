#!/bin/sh
# Makes "res/plank.png": three wooden boards, 128 by 128 RGBA, with see-through gaps between
# them. Deterministic (ImageMagick with a fixed seed, no time stamps in the PNG).
set -e
cd "$(dirname "$0")/.."
mkdir -p res
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Grain: noise stretched along the boards, tinted from dark to light wood.
convert -seed 42 -size 6x128 xc:gray +noise Random -colorspace Gray \
  -filter Cubic -resize 128x128! -blur 0x0.6 \
  +level-colors "#5b3516,#b9824a" "$tmp/grain.png"

# A few darker knots, soft-edged.
convert -size 128x128 xc:none -fill "#3f220c" \
  -draw "ellipse 34,20 7,3 0,360" -draw "ellipse 96,64 6,2.5 0,360" -draw "ellipse 60,107 8,3 0,360" \
  -blur 0x1.5 "$tmp/knots.png"

# Board edges: a dark line at the top and bottom of each board, nails near both ends.
convert -size 128x128 xc:none -fill "#2e1808" \
  -draw "rectangle 0,0 127,1" -draw "rectangle 0,40 127,41" \
  -draw "rectangle 0,44 127,45" -draw "rectangle 0,84 127,85" \
  -draw "rectangle 0,88 127,89" -draw "rectangle 0,126 127,127" \
  -fill "#1c1c1c" \
  -draw "circle 8,21 8,23" -draw "circle 119,21 119,23" \
  -draw "circle 8,65 8,67" -draw "circle 119,65 119,67" \
  -draw "circle 8,108 8,110" -draw "circle 119,108 119,110" \
  "$tmp/edges.png"

# Alpha: opaque boards, clear gaps between them.
convert -size 128x128 xc:white -fill black \
  -draw "rectangle 0,42 127,43" -draw "rectangle 0,86 127,87" \
  "$tmp/alpha.png"

convert "$tmp/grain.png" "$tmp/knots.png" -composite "$tmp/edges.png" -composite \
  "$tmp/alpha.png" -alpha off -compose CopyOpacity -composite \
  -define png:exclude-chunks=date,time -strip PNG32:res/plank.png
