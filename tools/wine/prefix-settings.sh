#!/usr/bin/env bash
# Gives the Wine prefix in WINEPREFIX the test settings of
# tools/wine/test-prefix.reg, with Documents and Desktop in ROOT/documents
# and ROOT/desktop, and no crash debugger. The prefix's ready file holds a
# stamp of the settings it was given: a prefix made before they changed
# gets the new ones at the next call, one that has them is left alone.
#
# Usage: prefix-settings.sh ROOT, with WINEPREFIX (and HOME, WINEDEBUG,
# WINEDLLOVERRIDES) set for a booted prefix and its wineserver running.
#        prefix-settings.sh --current: exits 0 when the prefix in
# WINEPREFIX has the settings already (it need not be running).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$1
ready="$WINEPREFIX/.tarnwick-ready"
stamp=$(cat "$here/test-prefix.reg" "$here/write-prefix-reg.py" | sha256sum | cut -d' ' -f1)
if [ "$(cat "$ready" 2>/dev/null || true)" = "$stamp" ]; then exit 0; fi
if [ "$root" = --current ]; then exit 1; fi

reg=$(mktemp "${TMPDIR:-/tmp}/tarnwick-prefix.XXXXXX.reg")
trap 'rm -f "$reg"' EXIT
python3 "$here/write-prefix-reg.py" "$here/test-prefix.reg" "$reg" "$root"
# An import right after a fresh prefix's start was seen to fail once, with
# no word why: it is tried three times.
imported=0
for try in 1 2 3; do
  if wine regedit /S "$reg" >/dev/null 2>&1 </dev/null; then imported=1; break; fi
  [ "$try" = 3 ] || sleep 1
done
if [ "$imported" = 0 ]; then
  echo "prefix-settings: wine regedit failed three times" >&2
  exit 1
fi
wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /f \
  >/dev/null 2>&1 </dev/null || true
echo "$stamp" > "$ready"
