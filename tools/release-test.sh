#!/usr/bin/env bash
# The release as a user gets it: built twice from nothing, the two archives
# must be byte-identical; unpacked, it holds the two programs, a CRLF
# README.txt and the licences, no two names that Windows would take for one,
# and its cli/tarnwick.exe runs under Wine and
# reports the version of CMakeLists.txt.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
cd "$repo"
version=$(sed -n 's/^project(Tarnwick VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
zip=dist/Tarnwick-$version-win64.zip
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "release-test: $*" >&2; exit 1; }

bash tools/release.sh --clean >/dev/null
cp "$zip" "$work/first.zip"
bash tools/release.sh --clean >/dev/null
cmp "$work/first.zip" "$zip" || fail "two builds of the release differ"
(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not match"
# The release tree builds no test program, so it registers none.
ctest --test-dir build/release >/dev/null 2>&1 || fail "ctest in the release tree fails"

mkdir "$work/unpacked"
(cd "$work/unpacked" && unzip -q "$repo/$zip")
expected="LICENSES/isa-l.txt LICENSES/mingw-w64-runtime.txt LICENSES/minizip.txt LICENSES/pinyin-data.txt LICENSES/pugixml.txt LICENSES/zlib.txt README.txt Tarnwick.exe cli/tarnwick.exe"
expected="LICENSES/Tarnwick.txt $expected"
listed=$(cd "$work/unpacked" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$listed" = "$(echo "$expected" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')" ] ||
  fail "unexpected contents: $listed"
# Windows ignores letter case: two entries of one name there would unpack
# as one file.
clashes=$(unzip -Z1 "$zip" | tr '[:upper:]' '[:lower:]' | sort | uniq -d)
[ -z "$clashes" ] || fail "names that are one on Windows: $clashes"
grep -q "Permission is hereby granted" "$work/unpacked/LICENSES/Tarnwick.txt" ||
  fail "the project's own licence missing"
grep -q "Gailly" "$work/unpacked/LICENSES/zlib.txt" || fail "zlib licence missing"
grep -q "Vollant" "$work/unpacked/LICENSES/minizip.txt" || fail "minizip licence missing"
grep -q "Intel Corporation" "$work/unpacked/LICENSES/isa-l.txt" || fail "ISA-L licence missing"
grep -q "Arseny Kapoulkine" "$work/unpacked/LICENSES/pugixml.txt" || fail "pugixml licence missing"
grep -q "Unicode" "$work/unpacked/LICENSES/pinyin-data.txt" || fail "pinyin data notice missing"
grep -q "winpthreads" "$work/unpacked/LICENSES/mingw-w64-runtime.txt" || fail "mingw-w64 runtime notice missing"
[ "$(grep -c $'\r$' "$work/unpacked/README.txt")" = "$(wc -l < "$work/unpacked/README.txt")" ] ||
  fail "README.txt lines do not all end in CRLF"

# The version resources and manifests carry the same version.
for program in Tarnwick.exe cli/tarnwick.exe; do
  for key in FileVersion ProductVersion; do
    value=$(x86_64-w64-mingw32-strings -el "$work/unpacked/$program" | grep -x -A1 "$key" | sed -n 2p)
    want=$version
    [ "$key" = FileVersion ] && want=$version.0
    [ "$value" = "$want" ] || fail "$program: $key is '$value', not $want"
  done
  grep -q "assemblyIdentity type=\"win32\" name=\"Tarnwick[.A-Za-z]*\" version=\"$version.0\"" \
    "$work/unpacked/$program" || fail "$program: manifest does not carry version $version.0"
done

reported=$(sh cmake/wine-run.sh "$work/unpacked/cli/tarnwick.exe" --version </dev/null 2>/dev/null | tr -d '\r')
[ "$reported" = "tarnwick $version" ] || fail "tarnwick.exe --version said: $reported"
echo "release-test: $zip reproducible, complete, runs under Wine ($reported)"
