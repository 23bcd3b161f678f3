#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the portable sources with the native
# build's compile commands. clang knows only UTF-8 literals, so the code
# page flag of the GCC build is dropped from the copy it reads.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
[ -f build/native/compile_commands.json ] || { cmake --preset native >/dev/null; }
mkdir -p build/tidy
sed 's/ -fexec-charset=GB18030//g' build/native/compile_commands.json > build/tidy/compile_commands.json
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(core/*/*.cpp settings/*.cpp ui/*.cpp cli/*.cpp creation/*.cpp host/*.cpp host/posix/*.cpp)
clang-tidy -p build/tidy --quiet "${files[@]}"
