#!/usr/bin/env bash
# Project numbers in a busy output folder: 1,000 folders (900 of them
# numbered this year) and a register of ROWS rows (default 10,000: the
# numbers of earlier years, in the default format), on the optimised
# native build. Prints medians and the longest times of:
#  - in one process (number_claim_bench.cpp): reading the next number
#    without the lock, the name line's check (CheckNameLine) while the
#    register stays as it is and right after a claim changed it, and whole
#    claims (lock, next number, folder, row);
#  - whole runs of the command-line tool: `tarnwick preview` of a numbered
#    name, a numbered `tarnwick create` into that folder, and an unnumbered
#    one into an empty folder.
# With BASELINE_BUILD set to the native-release build folder of another
# checkout, its tool and libraries are timed too, in the same rounds, on
# a folder of their own made the same way; the bench program is compiled
# against that checkout's headers (BASELINE_SOURCE, by default the source
# folder the build was configured from).
# Usage: [ROWS=10000] tools/bench/number_claim_bench.sh [RUNS] [work folder]   (default 20)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-20}
work=${2:-$repo/build/bench/number_claim}
rows=${ROWS:-10000}
rm -rf "$work"
mkdir -p "$work"

cd "$repo"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick tarnwick_ui >/dev/null

# The bench program linked against the libraries of one build folder.
link() {
  local build=$1 source=$2 out=$3 isal=() text=()
  grep -q "ISAL_FOUND:INTERNAL=1" "$build/CMakeCache.txt" && isal=(-lisal)
  # core/text is a library of its own below the hosts in later builds.
  [[ -f $build/libtarnwick_text.a ]] && text=("$build/libtarnwick_text.a")
  g++ -std=c++20 -O2 -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GB18030 -I "$source" \
    tools/bench/number_claim_bench.cpp "$build/libtarnwick_ui.a" "$build/libtarnwick_creation.a" \
    "$build/libtarnwick_settings.a" "$build/libtarnwick_core.a" "$build/libtarnwick_host.a" \
    "${text[@]}" "$build/libtarnwick_resources.a" -Wl,-Bstatic -lminizip -lz -lpugixml \
    -Wl,-Bdynamic "${isal[@]}" -pthread -o "$out"
}
builds=(current)
link build/native-release "$repo" "$work/current-bench"
ln -s "$repo/build/native-release/app/cli/tarnwick" "$work/current-tool"
if [[ -n "${BASELINE_BUILD:-}" ]]; then
  baseline_source=${BASELINE_SOURCE:-$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' \
    "$BASELINE_BUILD/CMakeCache.txt")}
  link "$BASELINE_BUILD" "$baseline_source" "$work/baseline-bench"
  ln -s "$BASELINE_BUILD/app/cli/tarnwick" "$work/baseline-tool"
  builds+=(baseline)
fi

# The output folder of one build: the register and the folders.
make_folder() {
  python3 - "$1" "$rows" <<'PY'
import os, sys
out, count = sys.argv[1], int(sys.argv[2])
os.makedirs(out)
header = "项目编号,文件夹名称,创建日期,项目城市,项目名称,甲方名称,专业名称,自定字符,完整路径,创建人,计算机,创建时间"
lines = [header]
for i in range(count):
    year, number = 2016 + i // 1000, i % 1000 + 1
    name = f"{year}-{number:03d} 项目{i}"
    lines.append(f'="{year}-{number:03d}",{name},{year}-04-01,北京,项目{i},甲方,建筑设计,,'
                 f'D:\\项目\\{name},user,PC,{year}-04-01 09:00:00')
with open(os.path.join(out, "项目台账.csv"), "w", encoding="utf-8-sig", newline="") as f:
    f.write("\r\n".join(lines) + "\r\n")
# 900 numbered project folders of this year and 100 other folders.
for i in range(1000):
    os.mkdir(os.path.join(out, f"2026-{i + 1:03d} 项目{i}" if i < 900 else f"资料{i}"))
PY
}

export TARNWICK_DOCUMENTS="$work/documents" TARNWICK_DESKTOP="$work/desktop"
mkdir -p "$TARNWICK_DOCUMENTS" "$TARNWICK_DESKTOP"
for build in "${builds[@]}"; do
  echo "== $build: in one process"
  make_folder "$work/$build-bench-out"
  "$work/$build-bench" "$work/$build-bench-out" "$runs"
  make_folder "$work/$build-out"
done

# Whole runs of the tool, the builds taking turns in each round.
common=(--settings "$work/none.ini" --date 2026-04-01 --city 北京 --separator " "
        --number-format "{年年年年}-{序号3}")
numbered=("${common[@]}" --project 项目5 --slots 9,7,5,8,8,8)
milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>"$work/stderr" || { echo "failed: $*"; cat "$work/stderr"; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
declare -A times
for ((i = 0; i < runs; i++)); do
  for build in "${builds[@]}"; do
    tool=$work/$build-tool
    times[$build-preview]+=" $(milliseconds "$tool" preview "${numbered[@]}" --out "$work/$build-out")"
    times[$build-create]+=" $(milliseconds "$tool" create "${numbered[@]}" --out "$work/$build-out")"
    times[$build-plain]+=" $(milliseconds "$tool" create "${common[@]}" --project "项目$i" \
      --slots 5,8,8,8,8,8 --out "$work/$build-plain-$i")"
  done
done
summary() {
  tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END {
    printf "median %4d ms, min %4d ms, max %4d ms over %d\n", v[int(NR / 2) + 1], v[1], v[NR], NR }'
}
for build in "${builds[@]}"; do
  echo "== $build: whole runs of the tool"
  printf '%-36s %s\n' "preview, numbered:" "$(summary <<<"${times[$build-preview]}")"
  printf '%-36s %s\n' "create, numbered:" "$(summary <<<"${times[$build-create]}")"
  printf '%-36s %s\n' "create, unnumbered, empty folder:" "$(summary <<<"${times[$build-plain]}")"
done
