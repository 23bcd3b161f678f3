#!/usr/bin/env bash
# Time of filling a project folder from a folder template
# (FillFromTemplate, tools/bench/folder_template_bench.cpp on the optimised
# native build) against `cp -a` of the same tree, in rotating order, on two
# trees: 5,000 small files in nested folders, and about 200 MB in 4 files
# (half compressible text, half random bytes). Prints the median and the
# shortest wall time of each.
#
# With BASELINE_BUILD set to the native-release build folder of another
# checkout, its libraries are timed too, as "baseline".
#
# Usage: [TREES="small large"] tools/bench/folder-template.sh [RUNS]   (default 5)
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-5}
cd "$repo"
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick_core tarnwick_host tarnwick_resources >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The bench program linked against the libraries of one build folder.
link() {
  local build=$1 out=$2 isal=() text=()
  grep -q "ISAL_FOUND:INTERNAL=1" "$build/CMakeCache.txt" && isal=(-lisal)
  # Builds from before the path functions moved below the hosts have no text library.
  [[ -f $build/libtarnwick_text.a ]] && text=("$build/libtarnwick_text.a")
  g++ -std=c++20 -O2 -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GB18030 -I "$repo" \
    tools/bench/folder_template_bench.cpp "$build/libtarnwick_core.a" \
    "$build/libtarnwick_host.a" "${text[@]}" "$build/libtarnwick_resources.a" \
    -Wl,-Bstatic -lminizip -lz -lpugixml \
    -Wl,-Bdynamic "${isal[@]}" -static-libstdc++ -static-libgcc -pthread -o "$out"
}
link build/native-release "$work/fill"
tools=(fill cp)
if [[ -n "${BASELINE_BUILD:-}" ]]; then
  link "$BASELINE_BUILD" "$work/baseline"
  tools+=(baseline)
fi

python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
rng = random.Random(5000)
words = ["项目", "folder", "alpha", "beta", "gamma", "delta", "图纸", "notes", "plan"]
for n in range(5000):
    folder = os.path.join(work, "small", f"part{n % 20:02d}", f"group{(n // 20) % 25:02d}", f"set{n % 5}")
    os.makedirs(folder, exist_ok=True)
    text = " ".join(rng.choice(words) for _ in range(rng.randint(20, 400)))
    with open(os.path.join(folder, f"file{n:04d}.txt"), "wb") as f:
        f.write(text.encode("utf-8"))
block = 1 << 20
for name, compressible in (("logs/build.log", True), ("data/table.csv", True),
                           ("media/video.bin", False), ("media/photos.bin", False)):
    path = os.path.join(work, "large", name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        for i in range(50):
            if compressible:
                lines = [f"{i:04d},{j},{rng.randint(0, 10**6)},value-{j % 97},ok\n"
                         for j in range(block // 32)]
                f.write("".join(lines).encode()[:block])
            else:
                f.write(os.urandom(block))
PY

run() {
  local tool=$1 tree=$2 target=$work/target
  rm -rf "$target"
  sync
  local start end
  start=$(date +%s%N)
  case $tool in
    cp) cp -a "$work/$tree" "$target" ;;
    *) "$work/$tool" "$work/$tree" "$target" ;;
  esac
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

for tree in ${TREES:-small large}; do
  declare -A times=()
  for ((i = 0; i < runs; i++)); do
    # Rotating order, so that none is always first after the cache is warm.
    for ((k = 0; k < ${#tools[@]}; k++)); do
      tool=${tools[$(((i + k) % ${#tools[@]}))]}
      times[$tool]+="$(run "$tool" "$tree") "
    done
  done
  for tool in "${tools[@]}"; do
    python3 -c "import statistics,sys; t=[int(x) for x in sys.argv[3:]]; \
print(f'{sys.argv[1]:6} {sys.argv[2]:9} median {statistics.median(t):7.0f} ms  min {min(t):7.0f} ms')" \
      "$tree" "$tool" ${times[$tool]}
  done
  unset times
done
