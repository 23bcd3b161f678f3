# shellcheck shell=bash
# Shared by the scripts that drive Tarnwick.exe under Wine from outside:
# a private Wine prefix (Documents in a folder of the run's own), a virtual
# screen, finding the main window and clicking its controls. Source it;
# call wine_session_start first and wine_session_end on exit.
#
# TARNWICK_SESSION_ROOT: an existing session folder to reuse (its prefix is
# kept); otherwise a fresh one is made in a temporary folder (about 10 s).
# TARNWICK_SCREEN: the virtual screen (default 1280x800x24).

# A command that fails ends the script (set -e); say which, as the commands
# that talk to Wine keep their own output quiet. Functions report too
# (set -E); command substitutions, whose failures may be expected, do not.
set -E
# shellcheck disable=SC2154  # failed_status is set in the trap itself
trap 'failed_status=$?; [ "$BASH_SUBSHELL" -gt 0 ] ||
  echo "FAILED: line $LINENO of ${BASH_SOURCE[0]##*/}: $BASH_COMMAND (status $failed_status)" >&2' ERR

window_title_pattern='TarnwickV2\.2\.2'
# Client area origin inside an unmanaged Wine window at 96 DPI: the fixed
# frame, and the frame plus the caption.
client_dx=3
client_dy=22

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
  if [ -n "${TARNWICK_SESSION_ROOT:-}" ]; then
    session=$TARNWICK_SESSION_ROOT
    session_owned=0
  else
    session=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-session.XXXXXX")
    session_owned=1
  fi
  mkdir -p "$session/prefix" "$session/home" "$session/documents" "$session/desktop"
  # Nothing stays behind when the start itself fails; callers set their own
  # clean-up (which ends the session) once it has started.
  trap wine_session_end EXIT
  # The virtual screen comes first: Wine's desktop process, started by the
  # first Wine command, keeps the display it found. Xvfb picks a free
  # display number and writes it to fd 3.
  Xvfb -displayfd 3 -screen 0 "${TARNWICK_SCREEN:-1280x800x24}" -nolisten tcp 3>"$session/display" \
    >/dev/null 2>&1 </dev/null &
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
  wineserver -k 2>/dev/null || true
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  if [ "${session_owned:-0}" = 1 ]; then rm -rf "$session"; fi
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

# Clicks the centre of a control given by its client place: window, left,
# top, width, height.
click_control() {
  local x y
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$(( X + client_dx + $2 + $4 / 2 ))
  y=$(( Y + client_dy + $3 + $5 / 2 ))
  xdotool mousemove "$x" "$y" click 1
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
  sleep 0.3
}

# Types text with Chinese characters into the box that has the focus.
# Static keys on both sides give Wine time for the characters' keys: "x" +
# text + "x", and the two x are erased again.
type_text() {
  xdotool type --delay 120 "x$1x"
  sleep 0.3
  xdotool key --delay 60 BackSpace Home Delete
  sleep 0.3
}

# Closes a window as the user does with Alt+F4.
close_window() {
  xdotool windowfocus "$1" 2>/dev/null || true
  xdotool key alt+F4
}

# Places of the controls the scripts press (left, top, width, height).
# shellcheck disable=SC2034
{
  panel_button="312 223 56 24"        # 更多设置
  reset_button="745 150 70 24"        # 更多设置1
  promotion_picture="832 150 140 110" # 图片框广告
}

# Checks of a script: a description, then a command that must succeed;
# `failures` counts those that did not.
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
