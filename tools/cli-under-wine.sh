# Shared by the scripts that run the command-line tool natively and under
# Wine and kill it at random moments; sourced with the script's arguments
# after `repo` is set:
#   [--kills N] [--native-only | --wine-only]
# sets `kills` (default 30) and `platforms`, makes the scratch folder `work`
# (removed at the end), and gives cli_platform_start / cli_platform_end,
# which around each platform's run set up and end the private Wine prefix
# of tools/setup.sh with system code page 936.
# shellcheck shell=bash disable=SC2034  # the variables are the caller's
kills=30
platforms="native wine"
while [ $# -gt 0 ]; do
  case $1 in
    --kills) kills=$2; shift 2 ;;
    --native-only) platforms=native; shift ;;
    --wine-only) platforms=wine; shift ;;
    *) echo "usage: $0 [--kills N] [--native-only | --wine-only]" >&2; exit 2 ;;
  esac
done

work=$(mktemp -d)
cli_cleanup() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cli_cleanup EXIT

cli_platform_start() {
  [ "$1" = wine ] || return 0
  export WINEPREFIX="$repo/build/wine/prefix" HOME="$repo/build/wine/home" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
  export LOCPATH="$repo/build/wine/locale" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
  wineserver -k 2>/dev/null || true
  wineserver -p >/dev/null 2>&1 </dev/null
  wine wineboot >/dev/null 2>&1 </dev/null || true
}

cli_platform_end() {
  [ "$1" = wine ] || return 0
  wineserver -k 2>/dev/null || true
  unset WINEPREFIX
}
