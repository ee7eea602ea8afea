#!/usr/bin/env bash
# Renders the PNG icons from quillmere.svg. Run it after changing the SVG and
# commit the PNGs with it; the build uses the committed files, so it needs no
# SVG renderer. Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 128 256; do
    rsvg-convert --width "$size" --height "$size" quillmere.svg --output "quillmere-$size.png"
done
