#!/usr/bin/env bash
# Settings restore time and peak memory for settings files of 1 MB and 5 MB,
# made of blank lines and of real keys (the window's keys with long client
# and discipline lists, then further keys up to the size). Files larger
# than the store's bound (4 MiB) are not read: the 5 MB case measures the
# refusal, and files of exactly the bound the largest that is read.
# Usage: tools/bench/settings_bench.sh [work folder]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$repo/build/bench/settings}
build=$repo/build/native-release
mkdir -p "$work"

cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick_settings tarnwick_core \
  tarnwick_host tarnwick_text tarnwick_resources >/dev/null
g++ -std=c++20 -O2 -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GB18030 -I "$repo" \
  "$repo/tools/bench/settings_bench.cpp" \
  "$build/libtarnwick_settings.a" "$build/libtarnwick_core.a" \
  "$build/libtarnwick_host.a" "$build/libtarnwick_text.a" "$build/libtarnwick_resources.a" \
  -Wl,-Bstatic -lminizip -lz -lpugixml -Wl,-Bdynamic -pthread -o "$work/settings_bench"

python3 - "$work" <<'PY'
import sys
from pathlib import Path
work = Path(sys.argv[1])
def gbk(text): return text.encode("gb18030")
def blank(size): return b"\r\n" * (size // 2)
def real(size):
    clients = "".join(f"甲方名称第{i}号设计有限公司<|>0<||>" for i in range(20000))
    head = gbk("[组合框]\r\n" + "".join(
        f"组合框{n}=创建日期<|>0<||>项目城市<|>0<||>城市首字母<|>0<||>甲方名称<|>0<||>"
        f"专业名称<|>0<||>项目名称<|>0<||>自定字符<|>0<||>分隔符号<|>0<||>此项留空<|>0<||>3<|>甲方名称\r\n"
        for n in (2, 3, 6, 5, 4, 1)))
    head += gbk("甲方名称=")
    lists = gbk(clients)[: size // 2] + gbk("0<|>某甲方\r\n")
    body = head + lists + gbk("专业名称=室内硬装<|>0<||>0<|>室内硬装\r\n[编辑框]\r\n"
                              "编辑框6=[kg]\r\n编辑框5=A[kg]B\r\n编辑框4=\r\n编辑框3=D:\\项目\r\n[其它]\r\n")
    n = 0
    while len(body) < size:
        body += gbk(f"键{n}=值{n}\r\n")
        n += 1
    return body[:size]
for name, size in (("1MB", 1000 * 1000), ("5MB", 5000 * 1000), ("4MiB", 4 << 20)):
    (work / f"blank-{name}.ini").write_bytes(blank(size))
    (work / f"keys-{name}.ini").write_bytes(real(size))
PY

for file in blank-1MB keys-1MB blank-4MiB keys-4MiB blank-5MB keys-5MB; do
  result=$( { /usr/bin/time -f "%M" "$work/settings_bench" "$work/$file.ini"; } 2>&1 )
  printf '%-10s %s, peak %s KiB\n' "$file" "$(echo "$result" | head -n 1)" "$(echo "$result" | tail -n 1)"
done
