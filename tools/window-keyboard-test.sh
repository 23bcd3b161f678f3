#!/usr/bin/env bash
# Tarnwick.exe under Wine, driven from outside with xdotool as a user would,
# while the promotion server accepts every connection and never answers:
#   - the window shows before the picture's fetch has ended;
#   - Tab walks the main panel in reading order in the collapsed window and
#     every control, row by row, in the expanded one;
#   - the name line follows typing in the real boxes;
#   - Space on the right-click entry's box writes and removes the entry;
#   - a press on the picture while its page hangs starts one fetch, and the
#     window stays responsive: 设置>> toggles and the panel is painted;
#   - closing the window while a page hangs ends the program cleanly.
# Every check is one of order, never of speed. The program's state is read
# by a small probe (tests/win32/window_smoke_helper_test.cpp).
#
# Options:
#   --dpi N            run at N DPI (default 96; the screen is 1920x1080)
#   --screenshots DIR  also save the collapsed and the expanded window with a
#                      realistic name on the name line, the collapsed one
#                      with a long refusal on it, and the expanded one with
#                      the reset question and with the export's message, and
#                      the collapsed one with a project number and a similar
#                      project on the name line and with the question a
#                      press then asks, as
#                      window-{collapsed,expanded,name-refusal,reset-question,
#                      export-message,project-number,similar-question}.png
#                      at 96 DPI and
#                      window-{...}-<N>dpi.png otherwise (the reset's default
#                      answer and the export's typed folder are checked)
#   --build DIR        the Windows build to use (default build/windows)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build/windows"
shots=""
dpi=96
while [ $# -gt 0 ]; do
  case "$1" in
    --screenshots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    --dpi) dpi=$2; shift 2 ;;
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    *) echo "usage: $0 [--dpi N] [--screenshots DIR] [--build DIR]" >&2; exit 2 ;;
  esac
done
exe="$build/app/Tarnwick.exe"
helper="$build/tests/tarnwick_tests.exe"
for needed in "$exe" "$helper"; do
  [ -e "$needed" ] || { echo "keyboard: $needed is missing (build first)" >&2; exit 1; }
done
export TARNWICK_SCREEN=1920x1080x24
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"

wine_session_start "$repo"
server_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  wine_session_end
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  exit 1
}

wine_registry reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
use_system_code_page_936 "$repo"

# The stalled server: accepts, reads the request, never answers; writes
# down when each connection opens, what it asks for and when it closes.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
server_log="$session/server.log"
: >"$server_log"
python3 - "$port" "$server_log" >/dev/null 2>&1 </dev/null <<'PY' &
import select, socket, sys, time
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", int(sys.argv[1])))
listener.listen(16)
log = open(sys.argv[2], "a", buffering=1)
held = []
while True:
    ready, _, _ = select.select([listener] + held, [], [])
    for s in ready:
        if s is listener:
            connection, _ = listener.accept()
            held.append(connection)
            continue
        data = s.recv(65536)
        if not data:
            log.write("close %.3f %d\n" % (time.time(), s.fileno()))
            held.remove(s)
            s.close()
        elif data.startswith(b"GET "):
            path = data.split(b" ")[1].decode("latin-1")
            log.write("request %.3f %d %s\n" % (time.time(), s.fileno(), path))
PY
server_pid=$!
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
  sleep 0.05
done
export TARNWICK_PROMOTION_SERVER="http://127.0.0.1:$port"

# A drive D: of the session's own, holding Documents, the output folder
# and the export's folder, so that the boxes, the messages (and the
# screenshots) show paths as a user's would look.
mkdir -p "$session/drive-d/Documents" "$session/drive-d/项目" "$session/drive-d/export"
ln -sfn "$session/drive-d" "$WINEPREFIX/dosdevices/d:"
documents="$session/drive-d/Documents"
for folders in 'User Shell Folders' 'Shell Folders'; do
  wine_registry reg add "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\$folders" \
    /v Personal /t REG_SZ /d 'D:\Documents' /f
done
# A returning user, with a client in the list (so that the reset question
# names the backup it keeps).
printf '[组合框]\r\n甲方名称=某甲方<|>0<||>0<|>某甲方\r\n' | iconv -f UTF-8 -t GBK \
  >"$documents/QKVA.ini"

city="北京"
project="某项目"
give_keys_to "$city$project"

started=$(date +%s.%N)
# The program takes its date stamp when it starts; a month may turn while
# the script runs, so the stamp is read on both sides.
month_at_start=$(date +%y%m)
(exec env "${locale_env[@]}" wine "$exe" >/dev/null 2>&1 </dev/null) &
program_pid=$!
window=$(wait_for_window 60) || fail "the program shows no window"
shown=$(date +%s.%N)

# When the connection that carried the first request for a path (a regular
# expression) was closed, as the server wrote it down; empty while open.
# File numbers are reused, so only a close after that request counts.
request_closed_at() {
  awk -v path="$1" '!fd && $1 == "request" && $4 ~ path {fd = $3; next}
                    fd && $1 == "close" && $3 == fd {print $2; exit}' "$server_log"
}
# Whether the time $1 (seconds, as date +%s.%N) came before the time $2; an
# empty $2 is a time not come yet.
before() { [ -z "$2" ] || python3 -c "import sys; sys.exit(0 if $1 < $2 else 1)"; }

# The window came while the picture's request was still held by the server.
for _ in $(seq 400); do grep -q 'QKVAPROMO.gif' "$server_log" && break; sleep 0.05; done
check "the picture was asked for" grep -q 'QKVAPROMO.gif' "$server_log"
check "the window was shown before the picture's request ended" \
  before "$shown" "$(request_closed_at 'QKVAPROMO\\.gif')"
# A fresh wineserver's first program to start OLE may wait about 10 s for
# Wine's RPC service first; the picture is asked for only after that.
echo "window shown $(python3 -c "print('%.2f' % ($shown - $started))") s after the start"

# A focus that has moved on from $1 to some control; "none" while the key
# is still on its way (the focus briefly nowhere) is not an answer yet.
focus_left() {
  local focus
  focus=$(state_of focus)
  test -n "$focus" && test "$focus" != none && test "$focus" != "$1"
}
read_client_origin "$helper"
[ "$window_dpi" = "$dpi" ] || fail "the window runs at ${window_dpi:-no} DPI, not $dpi"
read_control_places "$helper"

state
check "the date picker has the focus at start" test "$(state_of focus)" = "日期框1"
check "the name line asks for an output folder" test "$(state_of name-line)" = "请先选择生成路径。"

# Tab: give the window the keyboard by clicking a label, then walk.
click_named 标签1
tab_walk() {
  local expected previous
  state
  previous=$(state_of focus)
  for expected in "$@"; do
    xdotool key Tab
    state_until focus_left "$previous" || true
    focus_is "$expected" || {
      echo "Tab reached $(state_of focus), not $expected"
      return 1
    }
    previous=$expected
  done
}
main_panel=(编辑框1 编辑框2 编辑框3 按钮2 按钮1 更多设置 日期框1)
check "collapsed: Tab walks the main panel and comes round" tab_walk "${main_panel[@]}"
toggle_panel  # the panel button now has the focus
settings_panel=(编辑框7 复选框2 复选框1 日期格式 甲方名称 按钮3 按钮4 专业名称 按钮5 按钮6 编辑框5 编辑框6
                编辑框4 按钮7 组合框1 组合框4 组合框5 更多设置1 组合框6 组合框3 组合框2 更多设置2
                更多设置3)
check "expanded: Tab goes on into the settings panel row by row and comes round" \
  tab_walk "${settings_panel[@]}" 日期框1 编辑框1 编辑框2 编辑框3 按钮2 按钮1 更多设置
# The right-click entry's box: Space ticks it (the entry is written) and
# unticks it (the entry is gone); nothing else changes, the settings file
# included.
entry_key='HKCU\Software\Classes\Directory\shell\Tarnwick.CreateProject\command'
entry_command() { wine_run reg query "$entry_key" /ve 2>/dev/null | tr -d '\r' | grep -F -- '--out "%V"'; }
entry_gone() { ! wine_run reg query "$entry_key" >/dev/null 2>&1; }
settings_sum() { md5sum "$documents/QKVA.ini" 2>/dev/null || echo none; }
settings_before=$(settings_sum)
check "Tab from 设置<< reaches the right-click entry's box after the number format's" \
  tab_walk 编辑框7 复选框2 复选框1
xdotool key space
check "Space ticks it and the entry is written with its command" eventually 10 entry_command
xdotool key space
check "Space again unticks it and the entry is gone" eventually 10 entry_gone
check "the settings file is untouched by the box" test "$(settings_sum)" = "$settings_before"
toggle_panel
check "collapsed again: Tab skips the settings panel" tab_walk 日期框1

# The name line follows typing.
output_dir='D:\项目'
click_into 编辑框3
type_text "$output_dir"
output_folder_is() { test "$(state_of output-folder)" = "$output_dir"; }
check "the output folder's box holds the folder typed" state_until output_folder_is
click_into 编辑框1
type_text "$city"
# The project name is still empty: the line asks for it.
check "the name line asks for the project name" state_until grep -q "^name-line 请填写项目名称" "$session/state"
click_into 编辑框2
type_text "$project"
name_line_is() { test "$(state_of name-line)" = "$1"; }
# Sets `name` to the folder name the line shows, of either month.
name_line_shows_name() {
  local month
  for month in "$month_at_start" "$(date +%y%m)"; do
    name="${month}BJ$city$project"
    name_line_is "将创建：$name" && return 0
  done
  return 1
}
check "the name line shows the folder name as typed" state_until name_line_shows_name

if [ -n "$shots" ]; then
  suffix=""
  [ "$dpi" = 96 ] || suffix="-${dpi}dpi"
  settled "$window" || true
  import -window "$window" "$shots/window-collapsed$suffix.png"
  toggle_panel
  settled "$window" || true
  import -window "$window" "$shots/window-expanded$suffix.png"
  toggle_panel
  # A long refusal on the name line: an output folder that is no full path.
  click_into 编辑框3
  xdotool key End shift+Home
  xdotool type --delay 20 'Projects\Studio\2024\Clients\Residential\Phase-2'
  check "the name line refuses a relative output folder" \
    state_until grep -q "^name-line 请选择以盘符" "$session/state"
  import -window "$window" "$shots/window-name-refusal$suffix.png"
  click_into 编辑框3
  xdotool key End shift+Home
  type_text "$output_dir"
  check "the name line shows the folder name again" state_until name_line_is "将创建：$name"

  # The reset question over the expanded window; its default answer (No)
  # resets nothing and the window stays.
  toggle_panel
  settings_before=$(settings_sum)
  others=$(visible_windows)
  click_named 更多设置1
  box=$(wait_for_new_window "$others") || fail "重置 asked nothing"
  settled "$box" || true
  shoot_with "$box" "$shots/window-reset-question$suffix.png"
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
  check "the reset question's default answer closes it" eventually 10 window_gone "$box"
  check "... and resets nothing: the settings file is as it was" test "$(settings_sum)" = "$settings_before"
  check "... and the window stays" window_shown "$window"

  # The export: the folder typed into the folder dialog's box is the one
  # used, and the message names the copy's full path.
  others=$(visible_windows)
  click_named 更多设置3
  dialog=$(wait_for_new_window "$others") || fail "导出配置 opened no folder dialog"
  settled "$dialog" || true
  xdotool windowfocus "$dialog" 2>/dev/null || true
  xdotool key Tab  # from the folder tree to the box under it
  xdotool key ctrl+a
  xdotool type --delay 20 'D:\export'
  xdotool key Return
  check "the export's folder dialog closes" eventually 10 window_gone "$dialog"
  box=$(wait_for_new_window "$others") || fail "导出配置 told nothing"
  settled "$box" || true
  shoot_with "$box" "$shots/window-export-message$suffix.png"
  check "the export wrote its copy into the folder typed" test -s "$session/drive-d/export/Tarnwick配置文件.ini"
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
  check "the export's message closes" eventually 10 window_gone "$box"

  # The project number in the first slot, and a project of the same name
  # and city from another month in the output folder: the name line shows
  # the number a press would take and the similar project; a press asks
  # first, and its default answer (No) makes nothing.
  similar="$session/drive-d/项目/2511BJ$city$project"
  mkdir "$similar"
  click_into 组合框1
  xdotool key End Return
  toggle_panel
  # The similar project first, then the name on a line of its own.
  number_line() {
    grep -q "^name-line 已有同名项目：2511BJ$city$project" "$session/state" &&
      grep -q "^将创建：20[0-9][0-9]-001BJ$city$project" "$session/state"
  }
  check "the name line shows the next number and the similar project" state_until number_line
  settled "$window" || true
  import -window "$window" "$shots/window-project-number$suffix.png"
  others=$(visible_windows)
  click_named 按钮1
  box=$(wait_for_new_window "$others") || fail "a press with a similar project asked nothing"
  settled "$box" || true
  shoot_with "$box" "$shots/window-similar-question$suffix.png"
  xdotool windowfocus "$box" 2>/dev/null || true
  xdotool key Return
  check "the similar-project question's default answer closes it" eventually 10 window_gone "$box"
  check "... and nothing is made in the output folder" \
    test "$(ls "$session/drive-d/项目")" = "2511BJ$city$project"
  check "... and the window stays" window_shown "$window"
  rmdir "$similar"
  toggle_panel
  click_into 组合框1
  xdotool key Home Return
  check "the date back in the first slot: the name line as before" state_until name_line_is "将创建：$name"
  toggle_panel
fi

# A press on the picture while its page hangs: the window answers at once.
# The width is read from the X window, so that nothing slower than a click
# stands between the press and the toggles.
window_width() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p'; }
# Waits (at most 5 s) until the window's width meets the test $1 against $2.
wait_for_width() {
  local width
  for _ in $(seq 100); do
    width=$(window_width)
    test "$width" "$1" "$2" && return 0
    sleep 0.05
  done
  return 1
}
toggle_panel  # the picture is in the settings panel
expanded_width=$(window_width)
click_named 图片框广告
click_named 图片框广告  # again, while the first fetch runs
for _ in $(seq 400); do grep -q 'QKVAPROMO.html' "$server_log" && break; sleep 0.05; done
check "the press asked for the page" grep -q 'QKVAPROMO.html' "$server_log"
click_named 更多设置
check "设置<< collapsed the window while the page hangs" wait_for_width -lt "$(( expanded_width / 2 ))"
click_named 更多设置
check "设置>> expanded it again" wait_for_width -eq "$expanded_width"
# The settings panel's heading 元素设置 was painted: dark pixels in its place.
# The painting follows the toggle a moment later: a few looks.
eval "$(xdotool getwindowgeometry --shell "$window")"
crop_x=$(( origin_x - X + 402 * dpi / 96 )) crop_y=$(( origin_y - Y + 10 * dpi / 96 ))
for _ in $(seq 10); do
  import -window "$window" "$session/during-fetch.png"
  answered=$(date +%s.%N)
  dark=$(convert "$session/during-fetch.png" -crop "$(( 62 * dpi / 96 ))x$(( 24 * dpi / 96 ))+$crop_x+$crop_y" \
    -colorspace Gray -threshold 50% -format '%[fx:round((1-mean)*w*h)]' info:)
  [ "$dark" -gt 20 ] && break
  sleep 0.2
done
check "the settings panel is painted while the page hangs ($dark dark pixels)" test "$dark" -gt 20
check "the toggles and the painting came before the page's request ended" \
  before "$answered" "$(request_closed_at 'QKVAPROMO\\.html')"
state
check "the window answers to the probe" test "$(state_of responsive)" = 1
check "a second press while the fetch runs starts no second one" \
  test "$(grep -c 'QKVAPROMO.html' "$server_log")" -eq 1

# Closing while a page is being fetched: once the first fetch has timed
# out, a press starts another, and the window is closed while the server
# holds it. The program ends, with exit status 0.
for _ in $(seq 600); do [ -n "$(request_closed_at 'QKVAPROMO\\.html')" ] && break; sleep 0.05; done
click_named 图片框广告
for _ in $(seq 400); do [ "$(grep -c 'QKVAPROMO.html' "$server_log")" -ge 2 ] && break; sleep 0.05; done
check "a press after the first fetch ended asked for the page again" \
  test "$(grep -c 'QKVAPROMO.html' "$server_log")" -eq 2
close_window "$window"
check "the window closed while the page was being fetched" wait_for_no_window 20
program_ended() { ! kill -0 "$program_pid" 2>/dev/null; }
for _ in $(seq 200); do program_ended && break; sleep 0.05; done
check "the program ended within 10 s of the close" program_ended
status=0
wait "$program_pid" || status=$?
check "the program's exit status is 0" test "$status" -eq 0
program_pid=""
if [ "$failures" -eq 0 ]; then echo "keyboard and responsiveness: all checks passed (${dpi} DPI)"; else exit 1; fi
