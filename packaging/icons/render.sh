#!/usr/bin/env bash
# Renders the hand-drawn SVG icon into the PNGs that the hicolor theme and the window use, and
# the web page's maskable icon (maskable-512x512.png): the icon at 336 of 512 pixels on black, so
# that a launcher's mask of any shape cuts nothing of it (everything lies within the central
# circle of 40 % radius that every mask keeps).
# The PNGs are committed so that building the game needs no SVG renderer; run this again after
# changing the SVG (needs rsvg-convert, from Debian's librsvg2-bin, and ImageMagick's convert):
#   cmake --build build --target icons     (which passes the sizes the build uses)
#   render.sh SIZE...
set -euo pipefail
[[ $# -gt 0 ]] || { echo "usage: render.sh SIZE... (or: cmake --build build --target icons)" >&2; exit 2; }
cd "$(dirname "$0")"
for size in "$@"; do
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}.png" org.kelmora.Kelmora.svg
done
rsvg-convert --width 336 --height 336 --page-width 512 --page-height 512 --left 88 --top 88 \
  --background-color '#000000' --output maskable-512x512.png org.kelmora.Kelmora.svg
# The web page's icons travel on its first visit: stored losslessly in their smallest form
# (ImageMagick), the two of 192 and 512 with a palette (the icon has under 256 colours), the
# maskable one opaque.
for size in 192 512; do
  [[ -f ${size}x${size}.png ]] && convert "${size}x${size}.png" -strip -define png:compression-level=9 "PNG8:${size}x${size}.png"
done
convert maskable-512x512.png -strip -alpha off -define png:compression-level=9 -define png:compression-strategy=1 \
  -define png:compression-filter=5 PNG24:maskable-512x512.png
