#!/usr/bin/env bash
# The promotion panel of Tarnwick.exe under Wine against a local HTTP
# server, driven from outside: the picture is fetched at start-up and shown
# stretched over the picture box, a press on it opens the page's link
# (written down through the shell's http handler instead of a browser), and
# a page whose link names a program opens nothing: the next good page's link
# follows the first one directly.
#
# Usage: tools/promotion-window-test.sh [path of Tarnwick.exe]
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
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  wine_session_end
}
trap cleanup EXIT

# The server's files: a one-colour picture half the box's size, and a page.
site="$session/site"
mkdir -p "$site/AD"
convert -size 70x55 xc:'#FF00FF' "$site/AD/QKVAPROMO.gif"
link='http://promo.example/landing?x=1&y=%E4'
printf '<html><p>推广</p>GG@<a href=%s@GG</html>' "$link" | iconv -f UTF-8 -t GBK \
  > "$site/AD/QKVAPROMO.html"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd "$site" && exec python3 -m http.server "$port" --bind 127.0.0.1 >"$session/http.log" 2>&1 </dev/null) &
server_pid=$!
until python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null; do
  sleep 0.05
done
export TARNWICK_PROMOTION_SERVER="http://127.0.0.1:$port"

(exec wine "$exe" >/dev/null 2>&1 </dev/null) &
window=$(wait_for_window 60) || { echo "FAILED: the program shows no window"; exit 1; }
# The window shows first; the picture is asked for a moment later.
check "the picture was fetched at start-up" eventually 30 grep -q 'GET /AD/QKVAPROMO.gif' "$session/http.log"
read_client_origin "$helper"
read_control_places "$helper"

toggle_panel
settled "$window" || true
magenta_pixels() {
  import -window root "$session/screen.png"
  convert "$session/screen.png" -fill black +opaque '#FF00FF' -fill white -opaque '#FF00FF' \
    -format '%[fx:round(mean*w*h)]' info:
}
pixels=$(magenta_pixels)
echo "picture pixels on the screen: $pixels"
check "the picture fills the 140 x 110 box" test "$pixels" -eq 15400

# The links written down so far, one a line; opened_link N gives the Nth.
written_links() { tr -d '\r"' <"$opened_links"; }
opened_link() { written_links | sed -n "$1p"; }
# Waits for at most $2 seconds until $1 links were written down; true when
# they were. Opening a link starts a program through the shell, which on a
# fresh Wine prefix can take seconds, so the waits are long and only the
# order of what happens is checked.
wait_for_links() {
  local limit=$(( $(now_ns) + $2 * 1000000000 ))
  while [ "$(now_ns)" -lt "$limit" ]; do
    [ "$(wc -l <"$opened_links")" -ge "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

pressed_at=$(now_ns)
click_named 图片框广告
if wait_for_links 1 60; then
  echo "    link written $(( ($(now_ns) - pressed_at) / 1000000 )) ms after the press"
else
  # What stood between the press and the written link.
  echo "    no link written within 60 s; the shell's http command and Wine's programs now:"
  wine reg query 'HKCR\http\shell\open\command' /ve 2>/dev/null </dev/null | tr -d '\r' | sed '/^$/d; s/^/      /'
  ps -eo args= | awk 'tolower($1) ~ /[.]exe$/ {print "      " $0}'
fi
check "a press opened the page's link" test "$(opened_link 1)" = "$link"

# A tampered page: its link names a program.
printf 'GG@<a href=C:\\Windows\\System32\\cmd.exe@GG' > "$site/AD/QKVAPROMO.html"
click_named 图片框广告
for _ in $(seq 1 600); do
  [ "$(grep -c 'GET /AD/QKVAPROMO.html' "$session/http.log")" -ge 2 ] && break
  sleep 0.05
done
check "the page was fetched again" test "$(grep -c 'GET /AD/QKVAPROMO.html' "$session/http.log")" -eq 2

# A good page again, with a second link. Links are opened in the order of
# the presses, so a program the tampered page named would stand before it.
# A press while the tampered page is still being read starts nothing, hence
# the presses until the second link comes.
second_link='http://promo.example/second'
printf 'GG@<a href=%s@GG' "$second_link" > "$site/AD/QKVAPROMO.html"
for _ in 1 2 3 4 5; do
  click_named 图片框广告
  wait_for_links 2 30 && break
done
# Only the two good links, the second coming after the first.
only_the_good_links() {
  ! written_links | grep -q -v -x -F -e "$link" -e "$second_link"
}
check "the second page's link was opened after the first" test "$(opened_link 2)" = "$second_link"
check "a link naming a program is not opened" only_the_good_links

close_window "$window"
wait_for_no_window 20 || true
if [ "$failures" -eq 0 ]; then echo "promotion panel: all checks passed"; else exit 1; fi
