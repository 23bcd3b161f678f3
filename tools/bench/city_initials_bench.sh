#!/usr/bin/env bash
# Time of one CityInitialsOf call (with the place-name lookup) for a few
# city texts, built with -O2 from the sources it needs.
# Usage: tools/bench/city_initials_bench.sh [work folder]
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$repo/build/bench/city_initials}
mkdir -p "$work"
g++ -std=c++20 -O2 -DNDEBUG -finput-charset=UTF-8 -fexec-charset=GB18030 -I "$repo" \
  "$repo/tools/bench/city_initials_bench.cpp" "$repo/core/naming/city_initials.cpp" "$repo/core/text/text.cpp" \
  "$repo/resources/pinyin_table.cpp" "$repo/resources/place_names.cpp" -o "$work/city_initials_bench"
"$work/city_initials_bench"
