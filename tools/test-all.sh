#!/usr/bin/env bash
# Builds and runs every test: the native build (g++, sanitizers), the
# Windows build under Wine with system code page 1252 and again with 936,
# and a short run of each libFuzzer target. Installs what it needs first.
# What it runs, in which order: docs/development.md, "Everything at once".
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
start=$(date +%s)

bash tools/setup.sh
set -a
# shellcheck disable=SC1091
. build/deps/zlib.env
set +a

echo "== includes against the layers"
bash tools/check-layers.sh

# The test cases GoogleTest reports as passed in a ctest log, added up
# over the test programs or shards it ran.
passed_in() {
  grep -ho "\[  PASSED  \] [0-9]* test" "$1" | grep -o "[0-9]*" | awk '{s += $1} END {print s + 0}'
}
export -f passed_in

echo "== native build and tests"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native
# The test program runs as a few shards (ctest entries).
native_passed=$(passed_in build/native/Testing/Temporary/LastTest.log)

echo "== Windows build"
cmake --preset windows >/dev/null
cmake --build --preset windows

# Runs the Windows tests under Wine in the private prefix with the given
# locale settings; the wineserver is restarted so that the code page applies.
wine_ctest() {
  env "$@" bash -c '
    export WINEPREFIX="$PWD/build/wine/prefix" HOME="$PWD/build/wine/home" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    wineserver -k 2>/dev/null || true
    wineserver -p >/dev/null 2>&1 </dev/null
    # Start the Wine services now, detached from our output: started by the
    # first test, they would hold the output pipe of ctest open.
    wine wineboot >/dev/null 2>&1 </dev/null || true
    rc=0
    ctest --preset windows || rc=$?
    # The test program is one ctest entry; count its own test cases.
    passed_in build/windows/Testing/Temporary/LastTest.log >> build/windows-passed.txt
    wineserver -k 2>/dev/null || true
    exit $rc'
}
rm -f build/windows-passed.txt
echo "== Windows tests under Wine, system code page 1252"
wine_ctest LANG=C.UTF-8 LC_ALL=C.UTF-8
echo "== Windows tests under Wine, system code page 936"
wine_ctest LOCPATH="$repo/build/wine/locale" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# The four window scripts share one Xvfb, one wineserver and one copy of
# the prefix.
window_scripts() {
  echo "== Tarnwick.exe used from outside (Xvfb, xdotool)"
  bash tools/window-smoke-test.sh
  echo "== Restarts after reset and import, under Wine"
  bash tools/restart-cycle-test.sh
  echo "== Promotion picture and link against a local server, under Wine"
  bash tools/promotion-window-test.sh
  echo "== Keyboard, name line and a hung promotion server, driven with xdotool"
  bash tools/window-keyboard-test.sh
}
export -f window_scripts
bash tools/window-session.sh bash -euo pipefail -c window_scripts
echo "== Numbers claimed by three processes at once, one killed at random, natively and under Wine"
bash tools/number-claim-processes-test.sh
echo "== Creations killed at random moments, then completed, natively and under Wine"
bash tools/interrupted-creation-test.sh

echo "== release: built twice (byte-identical), unpacked, tarnwick.exe --version under Wine"
bash tools/release-test.sh

echo "== fuzz targets (clang, libFuzzer), a short run each from the seed corpora"
bash tools/fuzz.sh "$(awk -v s="${TARNWICK_FUZZ_SECONDS:-15}" 'BEGIN { print s / 60 }')"

fuzzers=$(ls build/fuzz/fuzz/*_fuzzer | wc -l)
windows_passed=$(awk '{s += $1} END {print s + 0}' build/windows-passed.txt)
echo "== all tests passed in $(( $(date +%s) - start )) s: native $native_passed," \
  "Windows $windows_passed (two code pages), $fuzzers fuzz targets"
echo "tests: $(( native_passed + windows_passed + fuzzers )) passed, 0 failed"
