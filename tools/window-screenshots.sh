#!/usr/bin/env bash
# The window's pictures in docs/: collapsed and expanded, at 96 DPI
# (window-collapsed.png, window-expanded.png) and at 144 DPI
# (window-collapsed-144dpi.png, window-expanded-144dpi.png), with a project
# typed in so that the name line shows a real folder name, and the name line
# with a long refusal (window-name-refusal.png, ...-144dpi.png). Taken by
# tools/window-keyboard-test.sh, whose checks run on the way.
#
# Usage: tools/window-screenshots.sh [--build DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
for dpi in 96 144; do
  bash "$repo/tools/window-keyboard-test.sh" --dpi "$dpi" --screenshots "$repo/docs" "$@"
done
