#!/usr/bin/env bash
# Start-up time of Tarnwick.exe under Wine: from starting the program to
# its main window being shown, with the promotion server
#   answering   a local HTTP server that serves the picture
#   refusing    a local port on which nothing listens
#   stalled     a local server that accepts and never answers
#   built-in    the address the program was built with (no override)
# The picture is fetched on a worker thread and shown when it arrives, so
# the window should appear as fast whatever the server does. After one
# warm-up start of each, the cases take turns; the window is found by
# polling for it every 20 ms, then closed with Alt+F4 before the next
# start. Prints median, shortest, longest and the median against the
# answering server's.
#
# Usage: tools/bench/startup.sh [path of Tarnwick.exe] [runs per case, default 5]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
exe=${1:-$repo/build/windows/app/Tarnwick.exe}
runs=${2:-5}
# shellcheck source=tools/window-under-wine.sh
. "$repo/tools/window-under-wine.sh"

wine_session_start "$repo"
server_pids=()
cleanup() {
  for pid in "${server_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wine_session_end
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
wait_for_port() {
  until python3 -c "import socket; socket.create_connection(('127.0.0.1', $1), 1)" 2>/dev/null; do
    sleep 0.05
  done
}

# Answering: the picture from a plain file server.
site="$session/site"
mkdir -p "$site/AD"
convert -size 140x110 xc:'#3366CC' "$site/AD/QKVAPROMO.gif"
answering_port=$(free_port)
(cd "$site" && exec python3 -m http.server "$answering_port" --bind 127.0.0.1 \
  >/dev/null 2>&1 </dev/null) &
server_pids+=($!)
wait_for_port "$answering_port"

# Stalled: accepts every connection, reads nothing, never answers.
stalled_port=$(free_port)
python3 - "$stalled_port" >/dev/null 2>&1 </dev/null <<'PY' &
import socket, sys
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", int(sys.argv[1])))
listener.listen(16)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
PY
server_pids+=($!)
wait_for_port "$stalled_port"

# Refusing: a port that was free a moment ago and on which nothing listens.
refused_port=$(free_port)

# One start: prints the milliseconds until the window was shown.
time_one_start() {
  local started shown window program
  started=$(now_ns)
  (exec wine "$exe" >/dev/null 2>&1 </dev/null) &
  program=$!
  window=$(wait_for_window 120) || { echo "no window" >&2; return 1; }
  shown=$(now_ns)
  close_window "$window"
  wait_for_no_window 30 || { echo "window did not close" >&2; return 1; }
  wait "$program"
  echo $(( (shown - started) / 1000000 ))
}

# The cases by name; "" is the address the program was built with.
declare -A address_of=(
  [answering]="http://127.0.0.1:$answering_port"
  [refusing]="http://127.0.0.1:$refused_port"
  [stalled]="http://127.0.0.1:$stalled_port"
  [built-in]=""
)
cases=(answering refusing stalled built-in)
start_case() {  # one start of the named case; prints its milliseconds
  if [ -n "${address_of[$1]}" ]; then export TARNWICK_PROMOTION_SERVER=${address_of[$1]}
  else unset TARNWICK_PROMOTION_SERVER; fi
  time_one_start
}

# The cases take turns, so that a machine slowing down or speeding up
# during the run weighs on all of them alike.
declare -A times
for name in "${cases[@]}"; do start_case "$name" >/dev/null; done  # warm-up
for ((i = 0; i < runs; i++)); do
  for name in "${cases[@]}"; do times[$name]+=" $(start_case "$name")"; done
done

echo "start-up to window shown, $runs runs per case after one warm-up, the cases in turn:"
for name in "${cases[@]}"; do
  # shellcheck disable=SC2086
  python3 - "$name" ${times[answering]} -- ${times[$name]} <<'PY'
import statistics, sys
args = sys.argv[2:]
split = args.index("--")
answering = statistics.median(int(v) for v in args[:split])
values = [int(v) for v in args[split + 1:]]
median = statistics.median(values)
print(f"{sys.argv[1]:<10} median {median:6.0f} ms   min {min(values):5d} ms   "
      f"max {max(values):5d} ms   {median / answering:4.2f} x answering   runs {values}")
PY
done
