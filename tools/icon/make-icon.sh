#!/usr/bin/env bash
# Renders the program's icon from tarnwick-icon.svg into app/window/tarnwick.ico
# with the standard sizes up to 256 pixels, 32-bit colour with alpha. Needs
# ImageMagick. The generated file is committed; run this after changing the
# drawing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One large rendering, scaled down per size, keeps the small sizes smooth.
convert -background none -density 384 "$here/tarnwick-icon.svg" -resize 512x512 \
  "PNG32:$work/master.png"
frames=()
for size in 16 20 24 32 40 48 64 96 128 256; do
  convert "$work/master.png" -filter Lanczos -resize "${size}x${size}" \
    "PNG32:$work/icon-$size.png"
  frames+=("$work/icon-$size.png")
done
convert "${frames[@]}" "$repo/app/window/tarnwick.ico"
echo "wrote app/window/tarnwick.ico"
