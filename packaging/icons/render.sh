#!/usr/bin/env bash
# Renders the hand-drawn SVG icon into the PNGs that the hicolor theme and the window use.
# The PNGs are committed so that building the game needs no SVG renderer; run this again after
# changing the SVG (needs rsvg-convert, from Debian's librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --output "${size}x${size}.png" org.kelmora.Kelmora.svg
done
