#!/usr/bin/env bash
# Claiming project numbers in a busy output folder: 1,000 folders (900 of
# them numbered this year) and a register of 10,000 rows (the numbers of
# earlier years, in the default format). Prints the median and the longest time of reading the
# next number without the lock (what the name line does) and of a whole
# claim (lock, next number, folder, row), on the optimised native build.
# Usage: tools/bench/number_claim_bench.sh [CLAIMS] [work folder]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
claims=${1:-20}
work=${2:-$repo/build/bench/number_claim}
build=$repo/build/native-release
rm -rf "$work"
mkdir -p "$work/out"

cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick_core tarnwick_host tarnwick_resources >/dev/null
g++ -std=c++20 -O2 -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GB18030 -I "$repo" \
  "$repo/tools/bench/number_claim_bench.cpp" \
  "$build/libtarnwick_core.a" "$build/libtarnwick_host.a" "$build/libtarnwick_resources.a" \
  "$build/libtarnwick_core.a" -pthread -o "$work/number_claim_bench"

python3 - "$work/out" <<'PY'
import os, sys
out = sys.argv[1]
header = "项目编号,文件夹名称,创建日期,项目城市,项目名称,甲方名称,专业名称,自定字符,完整路径,创建人,计算机,创建时间"
rows = [header]
for i in range(10000):
    year, number = 2016 + i // 1000, i % 1000 + 1
    name = f"{year}-{number:03d} 项目{i}"
    rows.append(f'="{year}-{number:03d}",{name},{year}-04-01,北京,项目{i},甲方,建筑设计,,'
                f'D:\\项目\\{name},user,PC,{year}-04-01 09:00:00')
with open(os.path.join(out, "项目台账.csv"), "w", encoding="utf-8-sig", newline="") as f:
    f.write("\r\n".join(rows) + "\r\n")
# 900 numbered project folders of this year and 100 other folders.
for i in range(1000):
    os.mkdir(os.path.join(out, f"2026-{i + 1:03d} 项目{i}" if i < 900 else f"资料{i}"))
PY

"$work/number_claim_bench" "$work/out" "$claims"
