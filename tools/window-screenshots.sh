#!/usr/bin/env bash
# The window's pictures in docs/: collapsed and expanded, at 96 DPI
# (window-collapsed.png, window-expanded.png) and at 144 DPI
# (window-collapsed-144dpi.png, window-expanded-144dpi.png), with a project
# typed in so that the name line shows a real folder name, the name line
# with a long refusal (window-name-refusal.png, ...-144dpi.png), the reset
# question (window-reset-question.png, ...), the export's message
# (window-export-message.png, ...), the name line with the next project
# number and a similar project (window-project-number.png, ...) and the
# question a press then asks (window-similar-question.png, ...). Taken by
# tools/window-keyboard-test.sh, whose checks run on the way.
#
# Wine draws two things at 144 DPI as Windows does not: a combo box's text
# sits at the top of its field (Wine places the text area at the field's
# top, with the height of one text line) and the date picker's drop button
# keeps 15 pixels (Wine's date control has that width built in). The
# window's own layout scales; at 96 DPI both look as on Windows.
#
# Usage: tools/window-screenshots.sh [--build DIR]
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
for dpi in 96 144; do
  bash "$repo/tools/window-keyboard-test.sh" --dpi "$dpi" --screenshots "$repo/docs" "$@"
done
