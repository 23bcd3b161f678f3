#!/usr/bin/env bash
# Real restarts of Tarnwick.exe under Wine, driven from outside.
#  1. Reset: the user presses "重置" in the expanded window and answers its
#     question with Yes; the settings
#     file is kept as QKVA.ini.bak and deleted, a message says so, the
#     program ends, Restart.bat waits by pinging,
#     starts a new instance and deletes itself, and the new instance starts
#     with every control in its initial state (closing it stores those
#     states, which shows them).
#  2. Import: the user presses "导入配置" and picks a settings file in the
#     open-file dialog; it replaces the settings file, a message says so,
#     the program restarts,
#     and the new instance holds the imported values.
#
# Usage: tools/restart-cycle-test.sh [path of Tarnwick.exe]
# (default build/windows/app/Tarnwick.exe). Exits 0 when every check holds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$repo/build/windows/app/Tarnwick.exe}
# The probe that tells where the window and its controls are.
helper=$(dirname "$exe")/../tests/tarnwick_tests.exe
dpi=96
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"

wine_session_start "$repo"
trap wine_session_end EXIT
read_control_places "$helper"

# The program in a folder with a blank and Chinese characters in its name.
program_dir="$session/程序 目录"
mkdir -p "$program_dir"
cp "$exe" "$program_dir/Tarnwick.exe"
settings="$session/documents/QKVA.ini"
script="$program_dir/Restart.bat"
# No promotion server: a port on which nothing listens answers at once.
export TARNWICK_PROMOTION_SERVER=http://127.0.0.1:9

settings_text() { iconv -f GBK -t UTF-8 "$settings"; }
settings_hold() { grep -q "$1" < <(settings_text); }

# Starts the program in its own directory, expands the window and presses
# the settings button named $1; sets `window` and `program`.
start_and_press() {
  (cd "$program_dir" && exec wine "$program_dir/Tarnwick.exe" >/dev/null 2>&1 </dev/null) &
  program=$!
  window=$(wait_for_window 60) || { echo "FAILED: the program shows no window"; exit 1; }
  read_client_origin "$helper"
  toggle_panel
  click_named "$1"
}

# Import and reset tell the user what they did (and where the old settings
# were kept) before the program restarts: answers that message box, which
# carries the window's title, with Enter (or with the key given, and the
# check's words).
confirm_message() {
  local key=${1:-Return} what=${2:-"the program tells what it did before restarting"} box=""
  for _ in $(seq 1 600); do
    box=$(xdotool search --onlyvisible --name 'TarnwickV2\.2\.2' 2>/dev/null |
      grep -vx "$window" | head -n 1) || true
    [ -n "$box" ] && break
    sleep 0.05
  done
  check "$what" test -n "$box"
  [ -n "$box" ] || return 0
  settled "$box" || true
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key "$key"
  # The next box may take the same window id: wait until this one is gone.
  for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name 'TarnwickV2\.2\.2' 2>/dev/null | grep -qx "$box" || break
    sleep 0.05
  done
}

# Follows a restart from the old instance's end to the new instance's
# window, then closes that window so that it stores its settings.
follow_restart() {
  local ended=0 ended_at shown_at second gone=0
  for _ in $(seq 1 1200); do
    if ! kill -0 "$program" 2>/dev/null; then ended=1; break; fi
    sleep 0.05
  done
  ended_at=$(now_ns)
  check "the running instance ended" test "$ended" = 1
  "$@"  # checks of the moment between the two instances
  if [ -f "$script" ]; then
    script_ok() {
      local text
      text=$(cat "$script")
      [[ "$text" == $'@echo off \r\n@ping 127.0.0.1 -n 2 >nul\r\nstart "" "'*$'"\r\ndel Restart.bat' ]]
    }
    check "Restart.bat has the four lines, no final line break" script_ok
    echo "    start line: $(sed -n 3p "$script" | tr -d '\r')"
  else
    echo "note: Restart.bat was already gone when first looked for"
  fi
  # The X server may give the new window the id the old one had.
  wait_for_no_window 10 || true
  second=$(wait_for_window 30) || second=""
  shown_at=$(now_ns)
  check "a new instance shows its window" test -n "$second"
  echo "    new window $(((shown_at - ended_at) / 1000000)) ms after the old instance ended"
  for _ in $(seq 1 300); do
    if [ ! -e "$script" ]; then gone=1; break; fi
    sleep 0.1
  done
  check "Restart.bat deleted itself" test "$gone" = 1
  [ -n "$second" ] || return 0
  # Closing stores one value after the other: read the file once the
  # instance is gone.
  close_window "$second"
  check "the new instance closed" wait_for_no_window 20
  check "closing the new instance stored its settings" test -s "$settings"
}

echo "== reset"
printf '[编辑框]\r\n编辑框3=D:\\旧的路径\r\n' | iconv -f UTF-8 -t GBK > "$settings"
start_and_press 更多设置1  # 重置
# The question has No as its default; "y" answers Yes.
confirm_message y "the reset asks first"
confirm_message
settings_gone() {
  check "the reset deleted the settings file" test ! -e "$settings"
  check "the reset kept the old settings as QKVA.ini.bak" test -s "$settings.bak"
}
follow_restart settings_gone
initial_state() {
  settings_hold $'^编辑框3=\r$' &&
    settings_hold $'^组合框1=.*<||>0<|>创建日期\r$' &&
    settings_hold $'^甲方名称=-1<|>\r$'
}
check "the new instance started in the initial state" initial_state

echo "== import"
imported="$session/import/exported settings.ini"
mkdir -p "$session/import"
printf '[组合框]\r\n甲方名称=甲方A<|>0<||>甲方B<|>3<||>1<|>甲方B\r\n[编辑框]\r\n编辑框3=D:\\导入的路径\r\n' |
  iconv -f UTF-8 -t GBK > "$imported"
start_and_press 更多设置2  # 导入配置
dialog=""
for _ in $(seq 1 600); do
  dialog=$(xdotool search --onlyvisible --name '.' 2>/dev/null | grep -vx "$window" | head -n 1) || true
  [ -n "$dialog" ] && break
  sleep 0.05
done
check "the open-file dialog is shown" test -n "$dialog"
settled "$dialog" || true
xdotool windowfocus "$dialog" 2>/dev/null || true
xdotool type --delay 5 "$(winepath -w "$imported")"
xdotool key Return
confirm_message
settings_imported() {
  check "the chosen file replaced the settings file" cmp -s "$imported" "$settings"
}
follow_restart settings_imported
imported_state() {
  settings_hold $'^编辑框3=D:\\\\导入的路径\r$' &&
    settings_hold $'^甲方名称=甲方A<|>0<||>甲方B<|>3<||>1<|>甲方B\r$'
}
check "the new instance holds the imported values" imported_state

if [ "$failures" -eq 0 ]; then
  echo "restart cycles: all checks passed"
else
  settings_text | sed 's/^/    /'
  exit 1
fi
