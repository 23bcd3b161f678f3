#!/usr/bin/env bash
# Time of `tarnwick preview --batch` and `tarnwick create --batch` for a
# table of ROWS projects (default 1000) with the built-in template, on the
# optimised native build, in a temporary folder that is removed afterwards.
# Prints wall-clock seconds and peak memory of each run.
#
# Usage: tools/bench/cli_batch.sh [ROWS]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
rows=${1:-1000}
cd "$repo"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick >/dev/null
tool=$repo/build/native-release/app/cli/tarnwick

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/documents" "$work/desktop" "$work/out"
export TARNWICK_DOCUMENTS="$work/documents" TARNWICK_DESKTOP="$work/desktop"
python3 - "$work/projects.csv" "$work/out" "$rows" <<'PY'
import sys
path, out, rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
cities = ["北京", "上海", "广州", "深圳", "杭州", "成都", "重庆", "西安"]
with open(path, "w", encoding="utf-8", newline="") as f:
    f.write("date,city,project,client,discipline,out\r\n")
    for i in range(rows):
        f.write(f"2024-{i % 12 + 1:02d}-01,{cities[i % len(cities)]},项目{i:04d},甲方{i % 7},"
                f"景观设计,{out}\r\n")
PY

measure() {
  local label=$1
  shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$tool" "$@" >"$work/stdout" 2>"$work/stderr" || {
    echo "$label failed:"; tail -5 "$work/stderr"; exit 1; }
  read -r seconds kilobytes <"$work/time"
  echo "$label: $rows rows in $seconds s, peak memory $((kilobytes / 1024)) MB"
}
measure "preview --batch" preview --batch "$work/projects.csv"
measure "create --batch " create --batch "$work/projects.csv"
echo "folders created: $(find "$work/out" -mindepth 1 -maxdepth 1 -type d | wc -l)"
