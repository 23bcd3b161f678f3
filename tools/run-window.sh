#!/usr/bin/env bash
# Builds Tarnwick.exe and starts it under Wine in the project's private
# prefix (build/wine, made by tools/setup.sh), on the current X display.
# Its Documents folder, where the settings file goes, is build/wine/documents.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
bash tools/setup.sh
set -a
# shellcheck disable=SC1091
. build/deps/zlib.env
set +a
cmake --preset windows >/dev/null
cmake --build --preset windows --target Tarnwick
if [ -z "${DISPLAY:-}" ]; then
  echo "run-window: no X display (DISPLAY is not set); start it from a desktop session" >&2
  exit 1
fi
exec cmake/wine-run.sh build/windows/app/Tarnwick.exe "$@"
