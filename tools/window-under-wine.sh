# shellcheck shell=bash
# Shared by the scripts that drive Tarnwick.exe under Wine from outside:
# a private Wine prefix (Documents in a folder of the run's own), a virtual
# screen, finding the main window and clicking its controls. Source it;
# call wine_session_start first and wine_session_end on exit.
#
# TARNWICK_SESSION_ROOT: an existing session folder to reuse (its prefix is
# kept); otherwise a fresh one is made in a temporary folder, as a copy of
# the prefix tools/setup.sh prepared (or, without one, a new prefix: about
# 10 s).
# TARNWICK_SCREEN: the virtual screen (default 1280x800x24).
# TARNWICK_WINDOW_SESSION: a session that tools/window-session.sh runs for
# several scripts (its folder). A script then takes that session's screen,
# wineserver and prefix instead of starting its own, in a folder of its own
# inside it, with Documents, Desktop and the written-down links there, and
# 96 DPI again; at its end it ends the Wine programs it left running and
# leaves the screen and the server to the next script. A script that asks
# for another screen than the session's (TARNWICK_SCREEN) starts its own.

# A command that fails ends the script (set -e); say which, as the commands
# that talk to Wine keep their own output quiet. Functions report too
# (set -E); command substitutions, whose failures may be expected, do not.
set -E
# shellcheck disable=SC2154  # failed_status is set in the trap itself
trap 'failed_status=$?; [ "$BASH_SUBSHELL" -gt 0 ] ||
  echo "FAILED: line $LINENO of ${BASH_SOURCE[0]##*/}: $BASH_COMMAND (status $failed_status)" >&2' ERR

window_title_pattern='TarnwickV2\.2\.2'

# Runs a registry command of Wine ("reg ..." or "regedit ..."), quietly.
# One right after a fresh prefix's start was seen to fail once, with no
# word why: it is tried three times, and a last failure is told.
wine_registry() {
  local try
  for try in 1 2 3; do
    wine "$@" >/dev/null 2>&1 </dev/null && return 0
    [ "$try" = 3 ] || sleep 1
  done
  echo "FAILED: wine $1 $2 ... three times" >&2
  return 1
}

wine_session_start() {
  local repo_root=$1
  session_joined=0
  if [ -n "${TARNWICK_WINDOW_SESSION:-}" ] &&
     { [ -z "${TARNWICK_SCREEN:-}" ] ||
       [ "$TARNWICK_SCREEN" = "$(cat "$TARNWICK_WINDOW_SESSION/screen" 2>/dev/null)" ]; }; then
    wine_session_join
    return
  fi
  if [ -n "${TARNWICK_SESSION_ROOT:-}" ]; then
    session=$TARNWICK_SESSION_ROOT
    session_owned=0
  else
    # No "." in the name: a shortcut gets its ".lnk" only where the whole
    # link path has none.
    session=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-session-XXXXXX")
    session_owned=1
  fi
  mkdir -p "$session/home" "$session/documents" "$session/desktop"
  local shared="$repo_root/build/wine/prefix"
  if [ ! -f "$session/prefix/.tarnwick-ready" ] && [ -f "$shared/.tarnwick-ready" ] &&
     WINEPREFIX="$shared" bash "$repo_root/tools/wine/prefix-settings.sh" --current; then
    rm -rf "$session/prefix"
    mkdir -p "$session/prefix"
    # Without the temporary files of test runs that may be using the shared
    # prefix meanwhile; tar's status 1 only says a file changed while read.
    local copied=0
    (cd "$shared" && tar -c -f - --exclude='./drive_c/users/*/Temp/*' --warning=no-file-changed \
       --warning=no-file-removed .) | (cd "$session/prefix" && tar -x -f -) || copied=$?
    [ "$copied" -le 1 ] || { echo "FAILED: the shared prefix could not be copied" >&2; return 1; }
    # Documents and Desktop of the session's own, where the copy has the
    # shared prefix's.
    python3 - "$session/prefix/user.reg" "$repo_root/build/wine" "$session" <<'PY'
import sys
path, shared, session = sys.argv[1:]
def reg_path(p):  # Z:\... with the backslashes doubled as the registry file stores them
    return ("Z:" + p).replace("/", "\\\\")
text = open(path, encoding="utf-8", errors="surrogateescape").read()
for name in ("documents", "desktop"):
    text = text.replace(reg_path(shared + "/" + name), reg_path(session + "/" + name))
open(path, "w", encoding="utf-8", errors="surrogateescape").write(text)
PY
  fi
  mkdir -p "$session/prefix"
  # Nothing stays behind when the start itself fails; callers set their own
  # clean-up (which ends the session) once it has started.
  trap wine_session_end EXIT
  # The virtual screen comes first: Wine's desktop process, started by the
  # first Wine command, keeps the display it found. Xvfb picks a free
  # display number and writes it to fd 3.
  # -noreset: a server whose last client leaves resets, dropping the keys
  # given to characters and refusing connections for a moment; between the
  # scripts' Wine commands nothing else may be connected.
  Xvfb -displayfd 3 -screen 0 "${TARNWICK_SCREEN:-1280x800x24}" -nolisten tcp -noreset \
    3>"$session/display" >/dev/null 2>&1 </dev/null &
  xvfb_pid=$!
  local tries=0
  until [ -s "$session/display" ] || [ $tries -ge 100 ]; do sleep 0.05; tries=$((tries + 1)); done
  DISPLAY=":$(cat "$session/display")"
  export DISPLAY
  export WINEPREFIX="$session/prefix" HOME="$session/home" WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
  wineserver -p >/dev/null 2>&1 </dev/null
  if [ ! -f "$WINEPREFIX/.tarnwick-ready" ]; then wineboot -i >/dev/null 2>&1 </dev/null; fi
  # A reused prefix made before the test settings changed gets the new ones.
  bash "$repo_root/tools/wine/prefix-settings.sh" "$session"
  # The Marlett font Wine draws the caption buttons with, which Debian's
  # Wine keeps outside the prefix.
  cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  # A link opened through the shell is written down instead of reaching a
  # browser.
  opened_links="$session/opened-links.txt"
  : > "$opened_links"
  local scheme
  for scheme in http https; do
    wine_registry reg add "HKCR\\$scheme\\shell\\open\\command" /ve /t REG_SZ /f \
      /d "C:\\windows\\system32\\cmd.exe /c echo \"%1\">>$(winepath -w "$opened_links")"
  done
}

wine_session_end() {
  if [ "${session_joined:-0}" = 1 ]; then
    wine_session_leave
    return
  fi
  wineserver -k 2>/dev/null || true
  # Waits for the server's end: a server still ending removes its
  # display's socket, also when the next session's server has taken it.
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ "${session_owned:-0}" = 1 ]; then rm -rf "$session"; fi
}

# Joins the shared session in TARNWICK_WINDOW_SESSION (see the top): its
# environment, a folder of the script's own, and one registry import that
# undoes what an earlier script set (Documents and Desktop, LogPixels, the
# shell's http command).
wine_session_join() {
  # shellcheck disable=SC1091
  . "$TARNWICK_WINDOW_SESSION/environment"
  # No "." in the name, as for a session's own folder.
  session=$(mktemp -d "$TARNWICK_WINDOW_SESSION/script-XXXXXX")
  session_owned=0
  session_joined=1
  mkdir -p "$session/documents" "$session/desktop"
  trap wine_session_end EXIT
  opened_links="$session/opened-links.txt"
  : > "$opened_links"
  python3 - "$session" "$session/session.reg" <<'PY'
import sys
session, output = sys.argv[1:]
def windows(path):  # Z:\... as a .reg string holds it
    return ("Z:" + path).replace("/", "\\\\")
lines = ["Windows Registry Editor Version 5.00", ""]
for key in ("User Shell Folders", "Shell Folders"):
    lines += ["[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\" + key + "]",
              '"Personal"="%s"' % windows(session + "/documents"),
              '"Desktop"="%s"' % windows(session + "/desktop"), ""]
lines += ["[HKEY_CURRENT_USER\\Control Panel\\Desktop]", '"LogPixels"=dword:00000060', ""]
command = 'C:\\\\windows\\\\system32\\\\cmd.exe /c echo \\"%%1\\">>%s' % windows(session + "/opened-links.txt")
for scheme in ("http", "https"):
    lines += ["[HKEY_CLASSES_ROOT\\%s\\shell\\open\\command]" % scheme, '@="%s"' % command, ""]
with open(output, "wb") as f:
    f.write(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))
PY
  wine_registry regedit /S "$(winepath -w "$session/session.reg")"
}

# The Wine processes of the prefix in WINEPREFIX that are neither the
# server nor Wine's own services and desktop, which stay for the next
# script: the programs a script started, and what they started (a folder
# window, a command prompt), one process id a line.
wine_programs() {
  local dir exe environment command
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    case $exe in */wine64-preloader | */wine64 | */wine-preloader | */wine) ;; *) continue ;; esac
    environment=$(tr '\0' '\n' <"$dir/environ" 2>/dev/null) || continue
    grep -qxF "WINEPREFIX=$WINEPREFIX" <<<"$environment" || continue
    command=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null) || continue
    case ${command,,} in
      *'\services.exe'* | *'\winedevice.exe'* | *'\plugplay.exe'* | *'\svchost.exe'* | \
        *'\rpcss.exe'* | *'\explorer.exe /desktop'*) ;;
      *) echo "${dir#/proc/}" ;;
    esac
  done
}

# Ends a joined session: the programs the script left running end (their
# windows would be found by the next script), and the screen, the server
# and the prefix stay.
wine_session_leave() {
  local pids _
  # Killed on purpose: the shell need not report its jobs' end.
  disown -a 2>/dev/null || true
  for _ in $(seq 100); do
    pids=$(wine_programs)
    [ -n "$pids" ] || return 0
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null || true
    sleep 0.1
  done
  echo "FAILED: Wine programs still running after the script: $pids" >&2
  return 1
}

# Nanoseconds since the epoch.
now_ns() { date +%s%N; }

# Waits until a main window is visible, polling every 20 ms for at most
# $1 seconds; prints its id.
wait_for_window() {
  local limit=$(( $(now_ns) + $1 * 1000000000 )) id
  while [ "$(now_ns)" -lt "$limit" ]; do
    id=$(xdotool search --onlyvisible --name "$window_title_pattern" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.02
  done
  return 1
}

# Waits until no main window is left, for at most $1 seconds.
wait_for_no_window() {
  local limit=$(( $(now_ns) + $1 * 1000000000 ))
  while [ "$(now_ns)" -lt "$limit" ]; do
    xdotool search --name "$window_title_pattern" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

# Wine with the system code page 936 where the repository ($1) has the
# locale, as a Chinese system has it (the date picker then shows a Chinese
# date); wine_run runs a Wine command with it.
use_system_code_page_936() {
  locale_env=()
  if [ -d "$1/build/wine/locale/zh_CN.UTF-8" ]; then
    locale_env=(LOCPATH="$1/build/wine/locale" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
  fi
}
locale_env=()
wine_run() { env "${locale_env[@]}" wine "$@"; }

# Gives every character of $1 a key of its own. Call it before Wine starts
# and reads the keyboard map: otherwise xdotool maps each character to a
# spare key only for the moment, and Wine, which reads the new map late,
# sometimes misses it.
give_keys_to() {
  local spare_keys keysym index=0
  mapfile -t spare_keys < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 {print $2}')
  for keysym in $(python3 -c 'import sys; print(" ".join("U%04X" % ord(c) for c in sys.argv[1]))' \
                  "$1"); do
    xmodmap -e "keycode ${spare_keys[$index]} = $keysym $keysym"
    index=$((index + 1))
  done
}

# Where the main window's client area is on the screen, and the window's
# DPI, as the probe in the test program ($1) reports them: sets origin_x,
# origin_y and window_dpi (empty when the probe found no window).
# shellcheck disable=SC2034  # the caller's
read_client_origin() {
  origin_x="" origin_y="" window_dpi=""
  read -r origin_x origin_y window_dpi < <(wine_run "$1" --gtest_also_run_disabled_tests \
    --gtest_filter=WindowSmokeHelper.DISABLED_PrintClientOrigin 2>/dev/null | tr -d '\r' |
    sed -n 's/^client-origin //p') || true
}

# Clicks the middle of a control given by its place at 96 DPI (left, top,
# width, height), scaled to $dpi from the client origin read before.
# shellcheck disable=SC2154  # dpi is the caller's
click() {
  local x=$(( origin_x + ($1 + $3 / 2) * dpi / 96 )) y=$(( origin_y + ($2 + $4 / 2) * dpi / 96 ))
  xdotool mousemove "$x" "$y" click 1
}

# The window's title and every control's place (left, top, width, height
# at 96 DPI), as the window's description in the test program ($1) gives
# them: sets window_title_pattern and control_place[NAME].
declare -A control_place=()
read_control_places() {
  local kind name rest
  while read -r kind rest; do
    case $kind in
      title) window_title_pattern=$(printf '%s' "$rest" | sed 's/[]\\.*^$[]/\\&/g') ;;
      control)
        read -r name rest <<<"$rest"
        control_place[$name]=$rest
        ;;
    esac
  done < <(wine_run "$1" --gtest_also_run_disabled_tests \
    --gtest_filter=WindowSmokeHelper.DISABLED_PrintControlPlaces 2>/dev/null | tr -d '\r')
  [ ${#control_place[@]} -gt 0 ] || { echo "FAILED: the probe named no control" >&2; return 1; }
}

# Clicks the middle of the control named $1 (as the window's description
# names it), from the client origin and DPI read before.
click_named() {
  local place=${control_place[$1]:-}
  [ -n "$place" ] || { echo "FAILED: no control named $1" >&2; return 1; }
  # shellcheck disable=SC2086
  click $place
}

# The running program's state as the probe in the test program ($helper)
# reads it, into $session/state: lines "focus NAME", "focus-text TEXT",
# "width W", "name-line TEXT", "output-folder TEXT", "responsive 0|1" (see
# tests/win32/window_smoke_helper_test.cpp). Under load a probe run now and
# then ends before it prints (Wine starting the process fails); such a run
# is taken again rather than read as a window without focus or name line.
# shellcheck disable=SC2154  # helper and session are the caller's
state() {
  local _
  for _ in 1 2 3 4 5; do
    wine_run "$helper" --gtest_also_run_disabled_tests \
      --gtest_filter=WindowSmokeHelper.DISABLED_PrintWindowState 2>/dev/null | tr -d '\r' \
      >"$session/state" || true
    grep -q '^focus ' "$session/state" && return 0
    sleep 0.2
  done
}
state_of() { sed -n "s/^$1 //p" "$session/state"; }
# Reads the state until the command $@ holds of it, for at most about 10 s:
# keys and clicks reach the window a moment after xdotool sends them.
state_until() {
  local _
  for _ in $(seq 15); do
    state
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
focus_is() { test "$(state_of focus)" = "$1"; }
focus_text_is() { test "$(state_of focus-text)" = "$1"; }
width_is_not() { test -n "$(state_of width)" && test "$(state_of width)" != "$1"; }

# Clicks the control named $1 and waits until it has the keyboard focus,
# so that keys sent next reach it.
click_into() {
  click_named "$1"
  state_until focus_is "$1" || { echo "FAILED: a click gave $1 no focus" >&2; return 1; }
}

# Opens or closes the settings panel with its button and waits until the
# window has its new width.
toggle_panel() {
  local width
  state
  width=$(state_of width)
  click_named 更多设置
  state_until width_is_not "$width" || { echo "FAILED: 更多设置 did not change the width" >&2; return 1; }
}

# Waits (at most about 10 s) until the window $1 is painted, not one plain
# colour, and looks the same in two pictures a moment apart: ready for keys
# or a picture.
settled() {
  local previous="" picture _
  for _ in $(seq 40); do
    picture=""
    if import -window "$1" "$session/settled.miff" 2>/dev/null &&
      [ "$(convert "$session/settled.miff" -format '%k' info: 2>/dev/null)" -gt 1 ]; then
      picture=$(convert "$session/settled.miff" rgb:- | md5sum)
    fi
    [ -n "$picture" ] && [ "$picture" = "$previous" ] && return 0
    previous=$picture
    sleep 0.1
  done
  return 1
}

# Types text with Chinese characters into the box that has the focus, and
# that holds nothing else then (empty, or all its text selected). Static
# keys on both sides give Wine time for the characters' keys: "x" + text +
# "x", and the two x are erased again once the box shows them.
type_text() {
  xdotool type --delay 120 "x$1x"
  state_until focus_text_is "x$1x" || { echo "FAILED: the box shows $(state_of focus-text), not x$1x" >&2; return 1; }
  xdotool key --delay 60 BackSpace Home Delete
  state_until focus_text_is "$1" || { echo "FAILED: the box shows $(state_of focus-text), not $1" >&2; return 1; }
}

# Closes a window as the user does with Alt+F4.
close_window() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key alt+F4
}

# The ids of the visible windows that have a title, one per line.
visible_windows() { xdotool search --onlyvisible --name '.' 2>/dev/null | sort || true; }

# Waits (at most 10 s) for a visible titled window that is not among $1 (as
# visible_windows gave them); prints its id.
wait_for_new_window() {
  local id
  for _ in $(seq 200); do
    id=$(comm -13 <(printf '%s\n' "$1") <(visible_windows) | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}
window_shown() { visible_windows | grep -qx "$1"; }
window_gone() { ! window_shown "$1"; }

# Saves the screen where the main window ($window) and the window $1 stand,
# both together, as the picture $2.
shoot_with() {
  local left top right bottom X Y WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$window")"
  left=$X top=$Y right=$((X + WIDTH)) bottom=$((Y + HEIGHT))
  eval "$(xdotool getwindowgeometry --shell "$1")"
  [ "$X" -lt "$left" ] && left=$X
  [ "$Y" -lt "$top" ] && top=$Y
  [ $((X + WIDTH)) -gt "$right" ] && right=$((X + WIDTH))
  [ $((Y + HEIGHT)) -gt "$bottom" ] && bottom=$((Y + HEIGHT))
  import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$2"
}

# Runs the command $2... (its output dropped) until it holds, for at most
# $1 seconds.
eventually() {
  local limit=$(( $(now_ns) + $1 * 1000000000 ))
  shift
  until "$@" >/dev/null; do
    [ "$(now_ns)" -lt "$limit" ] || return 1
    sleep 0.05
  done
}

# Checks of a script: a description, then a command that must succeed;
# `failures` counts those that did not.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
