#!/bin/sh
# Runs a Windows program under Wine in the project's private prefix, which
# tools/setup.sh prepares. Never the user's own prefix or home.
here=$(cd "$(dirname "$0")/.." && pwd)
wine_root=${TARNWICK_WINE_ROOT:-$here/build/wine}
export WINEPREFIX="$wine_root/prefix"
export HOME="$wine_root/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export TARNWICK_WINE_ROOT="$wine_root"
exec wine "$@"
