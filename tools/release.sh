#!/usr/bin/env bash
# Builds the release for Windows and writes
#   dist/Tarnwick-<version>-win64.zip   Tarnwick.exe, cli/tarnwick.exe,
#                                       README.txt, LICENSES/
#   dist/SHA256SUMS
# The version is the one of project() in CMakeLists.txt. The build is the
# "release" preset (stripped, no PE timestamp) and the archive is made the
# same way every time (sorted entries, fixed times and attributes), so two
# runs give the same bytes. --clean rebuilds from nothing first.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
clean=false
[ "${1:-}" = "--clean" ] && clean=true

bash tools/setup.sh
set -a
# shellcheck disable=SC1091
. build/deps/zlib.env
set +a

version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt" >&2; exit 1; }
$clean && rm -rf build/release
cmake --preset release >/dev/null
cmake --build --preset release

stage=build/release/stage
rm -rf "$stage"
mkdir -p "$stage/LICENSES" "$stage/cli" dist
cp build/release/app/Tarnwick.exe "$stage/Tarnwick.exe"
# In a folder of its own: on Windows Tarnwick.exe and tarnwick.exe are one
# name, and unpacking both side by side would keep only one of them.
cp build/release/app/cli/tarnwick.exe "$stage/cli/tarnwick.exe"
# Line ends as Notepad expects them, and a byte-order mark so that the
# Chinese reads right whatever the system's code page.
{ printf '\xEF\xBB\xBF'; sed "s/@VERSION@/$version/; s/\$/\r/" tools/release/README.txt; } \
  > "$stage/README.txt"

# Licences: the project's own, zlib's and minizip's from the zlib source the
# build used, ISA-L's and pugixml's from their sources, the pinyin table's
# sources and the mingw-w64 runtime's.
cp LICENSE "$stage/LICENSES/Tarnwick.txt"
top=$(tar tf "$TARNWICK_ZLIB_SOURCE_TARBALL" | sed -n "1s|/.*||p")
tar xOf "$TARNWICK_ZLIB_SOURCE_TARBALL" "$top/LICENSE" > "$stage/LICENSES/zlib.txt"
# minizip states its terms at the head of unzip.h, up to the changes list.
tar xOf "$TARNWICK_ZLIB_SOURCE_TARBALL" "$top/contrib/minizip/unzip.h" |
  awk '/^ *Changes *$/ { done = 1 } !done { print }' > "$stage/LICENSES/minizip.txt"
isal_top=$(tar tf "$TARNWICK_ISAL_SOURCE_TARBALL" | sed -n "1s|/.*||p")
tar xOf "$TARNWICK_ISAL_SOURCE_TARBALL" "$isal_top/LICENSE" > "$stage/LICENSES/isa-l.txt"
pugixml_top=$(tar tf "$TARNWICK_PUGIXML_SOURCE_TARBALL" | sed -n "1s|/.*||p")
tar xOf "$TARNWICK_PUGIXML_SOURCE_TARBALL" "$pugixml_top/LICENSE.md" > "$stage/LICENSES/pugixml.txt"
cp resources/pinyin_table.NOTICE "$stage/LICENSES/pinyin-data.txt"
# The programs are linked statically with the mingw-w64 runtime (its C
# runtime start-up and winpthreads), whose terms ask for their notices.
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/LICENSES/mingw-w64-runtime.txt"
for file in "$stage"/LICENSES/*.txt; do sed -i 's/\r*$/\r/' "$file"; done

zip="dist/Tarnwick-$version-win64.zip"
python3 - "$stage" "$zip" <<'PY'
import os, sys, zipfile
stage, target = sys.argv[1], sys.argv[2]
names = []
for root, _, files in os.walk(stage):
    names += [os.path.relpath(os.path.join(root, f), stage).replace(os.sep, "/") for f in files]
with zipfile.ZipFile(target + ".part", "w") as z:
    for name in sorted(names):
        info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
        info.create_system = 0
        info.external_attr = 0x20  # archive bit only
        info.compress_type = zipfile.ZIP_DEFLATED
        with open(os.path.join(stage, name), "rb") as f:
            z.writestr(info, f.read(), compresslevel=9)
os.replace(target + ".part", target)
PY
(cd dist && sha256sum "$(basename "$zip")" > SHA256SUMS)
echo "release: $zip"
cat dist/SHA256SUMS
