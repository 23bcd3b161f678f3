#!/usr/bin/env bash
# A real restart of Tarnwick.exe under Wine, driven from outside: the user
# presses "重置" in the expanded window; the settings file is deleted, the
# program ends, Restart.bat waits by pinging, starts a new instance and
# deletes itself, and the new instance starts with every control in its
# initial state (closing it stores those states, which shows them).
#
# Usage: tools/restart-cycle-test.sh [path of Tarnwick.exe]
# (default build/windows/app/Tarnwick.exe). Exits 0 when every check holds.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
exe=${1:-$repo/build/windows/app/Tarnwick.exe}
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"

failures=0
check() {  # description, then a command that must succeed
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

wine_session_start "$repo"
trap wine_session_end EXIT

# The program in a folder with a blank and Chinese characters in its name,
# and a settings file holding a value that differs from the initial state.
program_dir="$session/程序 目录"
mkdir -p "$program_dir"
cp "$exe" "$program_dir/Tarnwick.exe"
settings="$session/documents/QKVA.ini"
printf '[编辑框]\r\n编辑框3=D:\\旧的路径\r\n' | iconv -f UTF-8 -t GBK > "$settings"
has_old_path() { iconv -f GBK -t UTF-8 "$settings" | grep -q '^编辑框3=D:\\旧的路径'; }
check "the settings file holds the old output path" has_old_path

# No promotion server: a port on which nothing listens answers at once.
export TARNWICK_PROMOTION_SERVER=http://127.0.0.1:9
(cd "$program_dir" && exec wine "$program_dir/Tarnwick.exe" >/dev/null 2>&1 </dev/null) &
first_pid=$!
first=$(wait_for_window 60) || { echo "FAILED: the program shows no window"; exit 1; }
echo "first instance shown: window $first"

# shellcheck disable=SC2086
click_control "$first" $panel_button
sleep 0.5
# shellcheck disable=SC2086
click_control "$first" $reset_button

ended=0
for _ in $(seq 1 200); do
  if ! kill -0 "$first_pid" 2>/dev/null; then ended=1; break; fi
  sleep 0.05
done
ended_at=$(now_ns)
check "the first instance ended after the reset" test "$ended" = 1
check "the reset deleted the settings file" test ! -e "$settings"
script="$program_dir/Restart.bat"
if [ -f "$script" ]; then
  echo "Restart.bat as written:"
  od -c "$script" | sed 's/^/    /'
  script_ok() {
    local text
    text=$(cat "$script")
    [[ "$text" == $'@echo off \r\n@ping 127.0.0.1 -n 2 >nul\r\nstart "" "'*$'"\r\ndel Restart.bat' ]]
  }
  check "Restart.bat has the four lines, no final line break" script_ok
else
  echo "note: Restart.bat was already gone when first looked for"
fi

# The X server may give the new window the id the old one had.
wait_for_no_window 10 || true
second=$(wait_for_window 30) || second=""
shown_at=$(now_ns)
check "a new instance shows its window" test -n "$second"
echo "new window $((  (shown_at - ended_at) / 1000000 )) ms after the first instance ended"
gone=0
for _ in $(seq 1 100); do
  if [ ! -e "$script" ]; then gone=1; break; fi
  sleep 0.1
done
check "Restart.bat deleted itself" test "$gone" = 1

if [ -n "$second" ]; then
  # Closing stores one value after the other: read the file once the
  # instance is gone.
  close_window "$second"
  check "the new instance closed" wait_for_no_window 20
  check "closing the new instance stored its settings" test -s "$settings"
  initial_state() {
    local text
    text=$(iconv -f GBK -t UTF-8 "$settings")
    grep -q $'^编辑框3=\r$' <<<"$text" &&
      grep -q $'^组合框1=.*<||>0<|>创建日期\r$' <<<"$text" &&
      grep -q $'^甲方名称=-1<|>\r$' <<<"$text"
  }
  check "the new instance started in the initial state" initial_state
  [ "$failures" -eq 0 ] || iconv -f GBK -t UTF-8 "$settings" | sed 's/^/    /'
fi

if [ "$failures" -eq 0 ]; then echo "restart cycle: all checks passed"; else exit 1; fi
