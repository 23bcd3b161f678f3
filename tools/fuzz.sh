#!/usr/bin/env bash
# Runs every libFuzzer target in turn for MINUTES minutes each (fractions
# allowed), starting from the committed seeds in fuzz/corpus/<target>.
# What a run learns is kept in build/fuzz/corpus/<target> for the next run;
# the committed seeds are never written. A crash leaves its input in
# build/fuzz/artifacts/ and makes the script fail after the other targets.
#   bash tools/fuzz.sh 10      # ten minutes per target
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
minutes=${1:?usage: tools/fuzz.sh MINUTES}
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s > 0 ? s : 0) }')
[ "$seconds" -gt 0 ] || { echo "fuzz.sh: MINUTES must be a positive number" >&2; exit 2; }

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >build/fuzz/build.log 2>&1 || { tail -n 40 build/fuzz/build.log; exit 1; }

# The targets' scratch files churn on every input: a memory file system when
# there is one.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

artifacts=build/fuzz/artifacts
mkdir -p "$artifacts"
failed=()
for fuzzer in build/fuzz/fuzz/*_fuzzer; do
  [ -x "$fuzzer" ] || continue
  name=$(basename "$fuzzer" _fuzzer)
  work=build/fuzz/corpus/$name
  log=build/fuzz/$name.log
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  if "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/$name-" \
       "$work" "${seeds[@]}" >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -n 1 | grep -o '[0-9]*')
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*')
    echo "$name: $runs runs in ${seconds} s, coverage $cov, corpus $(find "$work" -type f | wc -l) inputs"
  else
    echo "$name: FAILED (see $log)"
    tail -n 30 "$log"
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: failed: ${failed[*]}" >&2
  exit 1
fi
