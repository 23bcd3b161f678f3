#!/usr/bin/env bash
# Builds the command-line tool and runs its main job: a sample project
# folder created from the built-in template under build/main-job/output,
# then the created tree is printed. Documents and the desktop are folders
# under build/main-job, so the user's own folders stay untouched.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"

bash tools/setup.sh
cmake --preset native-release >/dev/null
cmake --build --preset native-release --target tarnwick

job="$repo/build/main-job"
rm -rf "$job"
mkdir -p "$job/Documents" "$job/Desktop" "$job/output"
unset TARNWICK_DOCUMENTS TARNWICK_DESKTOP
export XDG_DOCUMENTS_DIR="$job/Documents" XDG_DESKTOP_DIR="$job/Desktop"

tool="$repo/build/native-release/app/cli/tarnwick"
echo "== tarnwick preview"
"$tool" preview --date 2023-04-01 --city 北京 --project 某项目 --out "$job/output"
echo "== tarnwick create"
folder=$("$tool" create --date 2023-04-01 --city 北京 --project 某项目 --out "$job/output")
echo "$folder"
echo "== created tree"
(cd "$job/output" && find . | LC_ALL=C sort)
