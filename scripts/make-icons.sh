#!/usr/bin/env bash
# Makes the PNG sizes of the program's icon from its drawing, data/icons/zenfa.svg (needs
# librsvg2-bin). Run after changing the drawing, and commit the PNGs with it.
set -euo pipefail
icons="$(cd "$(dirname "$0")/.." && pwd)/data/icons"
for size in 16 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$icons/zenfa.svg" -o "$icons/zenfa-$size.png"
done
