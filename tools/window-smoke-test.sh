#!/usr/bin/env bash
# Uses Tarnwick.exe from outside, as a user would: starts it under Wine on a
# virtual X display, types a city and a project name, clicks the create
# button, and checks the project folder, the desktop shortcut and that the
# program ended. A settings file of a returning user is restored at start.
#
# Runs in a session of its own (tools/window-under-wine.sh: a copy of the
# test prefix that tools/setup.sh makes, its own Xvfb and wineserver, and
# Documents and Desktop in a temporary folder), or inside the session of
# tools/window-session.sh; removes everything when it ends
# (TARNWICK_SMOKE_KEEP=1 keeps it, in a session of its own).
#
# Options:
#   --screenshots DIR  also save window-collapsed.png and window-expanded.png
#   --dpi N            run at N DPI (default 96; the screen is 1920x1080)
#   --build DIR        the Windows build to use (default build/windows)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"
build="$repo/build/windows"
shots=""
dpi=96
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--screenshots DIR] [--dpi N] [--build DIR]" >&2; exit 2 ;;
  esac
done
exe="$build/app/Tarnwick.exe"
helper="$build/tests/tarnwick_tests.exe"
for needed in "$exe" "$helper"; do
  [ -e "$needed" ] || { echo "smoke: $needed is missing (build, tools/setup.sh)" >&2; exit 1; }
done

export TARNWICK_SCREEN=1920x1080x24
wine_session_start "$repo"
work=$session
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "${TARNWICK_SMOKE_KEEP:-}" ]; then session_owned=0; echo "smoke: kept $work" >&2; fi
  wine_session_end
}
trap cleanup EXIT
fail() {
  echo "smoke: FAILED: $*" >&2
  exit 1
}
wine_registry reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
mkdir -p "$work/output"
windows_path() { echo "Z:$1" | tr '/' '\\'; }
output_dir=$(windows_path "$work/output")

# A returning user, with a client in the list.
printf '[组合框]\r\n甲方名称=某甲方<|>0<||>0<|>某甲方\r\n' | iconv -f UTF-8 -t GBK \
  >"$work/documents/QKVA.ini"
use_system_code_page_936 "$repo"

city="北京"
project="某项目"
give_keys_to "$city$project"

# The program takes its date stamp when it starts; a month may turn while
# the script runs, so the stamp is read on both sides.
month_at_start=$(date +%y%m)
wine_run "$exe" >"$work/program.log" 2>&1 </dev/null &
program_pid=$!
window=$(wait_for_window 60) || fail "no window appeared"

# Client coordinates: the program's window reports where its client area is.
read_client_origin "$helper"
[ -n "$window_dpi" ] || fail "could not find the window's client area"
[ "$window_dpi" = "$dpi" ] || fail "the window runs at $window_dpi DPI, not $dpi"
read_control_places "$helper"

if [ -n "$shots" ]; then
  settled "$window" || true
  import -window "$window" "$shots/window-collapsed.png"
  toggle_panel   # open the settings panel
  settled "$window" || true
  import -window "$window" "$shots/window-expanded.png"
  toggle_panel   # and close it again
fi

click_into 编辑框3    # the output directory
xdotool type --delay 20 "$output_dir"
click_into 编辑框1    # the project city
type_text "$city"
click_into 编辑框2    # the project name
type_text "$project"
click_named 按钮1      # create

# The run ends the program.
for _ in $(seq 240); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.25
done
if kill -0 "$program_pid" 2>/dev/null; then fail "the program is still running after the create button"; fi
wait "$program_pid" || fail "the program ended with status $?"
program_pid=""
wait_for_no_window 1 || fail "the window is still shown"

name=""
for month in "$month_at_start" "$(date +%y%m)"; do
  [ -d "$work/output/${month}BJ$city$project" ] && name="${month}BJ$city$project" && break
done
folder="$work/output/$name"
[ -n "$name" ] || fail "no project folder $name (found: $(ls "$work/output"))"
subfolders=$(find "$folder" -mindepth 1 -type d | wc -l)
[ "$subfolders" -eq 18 ] || fail "the project folder holds $subfolders folders, not the template's 18"
link="$work/desktop/$name.lnk"
[ -f "$link" ] || fail "no shortcut $name.lnk on the desktop"
target=$(TARNWICK_SMOKE_LINK="$(windows_path "$link")" wine_run "$helper" --gtest_also_run_disabled_tests \
  --gtest_filter=WindowSmokeHelper.DISABLED_PrintShortcutTarget 2>/dev/null | tr -d '\r' |
  sed -n 's/^shortcut-target //p')
[ "$target" = "$output_dir\\$name" ] || fail "the shortcut points at '$target'"
settings=$(iconv -f GBK -t UTF-8 "$work/documents/QKVA.ini")
grep -qF "编辑框3=$output_dir" <<<"$settings" || fail "the settings were not stored"
grep -qF "甲方名称=某甲方<|>0<||>0<|>某甲方" <<<"$settings" || fail "the client list was not kept"
echo "smoke: Tarnwick.exe created $name with its shortcut and ended (${dpi} DPI)"
