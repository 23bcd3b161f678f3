#!/usr/bin/env bash
# Prepares this machine for both builds and all tests: Debian packages,
# Debian's zlib and ISA-L sources (minizip and the inflate library for the
# Windows build) and a private Wine prefix under build/wine. Idempotent and quiet when everything is there.
# Touches neither the user's home nor the user's Wine prefix.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build"
mkdir -p "$build"

packages=(
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev zlib1g-dev libminizip-dev libisal-dev
  mingw-w64 nasm g++-mingw-w64-x86-64-posix libz-mingw-w64-dev
  wine wine64 xvfb xdotool x11-xserver-utils imagemagick fonts-wine fonts-wqy-microhei locales
  python3 unzip libarchive-tools time
  zip libpugixml-dev python3-docx python3-openpyxl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # With the recommended packages, as the builds and tests were measured.
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Debian's zlib source package carries contrib/minizip, which Debian builds
# for Linux only, as it builds ISA-L (source package libisal) and pugixml.
# Fetch the three sources with a private list of one deb-src entry that
# mirrors the system's own Debian entry; apt's configuration is untouched. build/deps/zlib.env
# names the tarballs for the build (it kept its first name: scripts and
# shells source it).
deps="$build/deps"
# A zlib.env from before pugixml lacks its line: the sources are fetched again.
if ! grep -qs '^TARNWICK_PUGIXML_SOURCE_TARBALL=' "$deps/zlib.env"; then
  mkdir -p "$deps/apt-lists/partial"
  sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    uri=$(awk '/^URIs:/{print $2; exit}' "$sources")
    keyring=$(awk '/^Signed-By:/{print $2; exit}' "$sources")
  else
    uri=$(awk '$1=="deb"{for(i=2;i<=NF;i++) if ($i ~ /:\/\//){print $i; exit}}' /etc/apt/sources.list)
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  fi
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: %s\n' \
    "$uri" "$keyring" > "$deps/zlib-source.sources"
  apt_opts=(-o "Dir::Etc::SourceList=$deps/zlib-source.sources" -o Dir::Etc::SourceParts=/dev/null
            -o "Dir::State::Lists=$deps/apt-lists")
  (cd "$deps" && apt-get -qq "${apt_opts[@]}" update && \
     apt-get -qq "${apt_opts[@]}" source --download-only zlib libisal pugixml) 2>/dev/null
  zlib_tarball=$(ls "$deps"/zlib_*.orig.tar.* | head -n 1)
  isal_tarball=$(ls "$deps"/libisal_*.orig.tar.* | head -n 1)
  pugixml_tarball=$(ls "$deps"/pugixml_*.orig.tar.* | head -n 1)
  {
    printf 'TARNWICK_ZLIB_SOURCE_TARBALL=%s\nTARNWICK_ZLIB_SOURCE_SHA256=%s\n' \
      "$zlib_tarball" "$(sha256sum "$zlib_tarball" | cut -d' ' -f1)"
    printf 'TARNWICK_ISAL_SOURCE_TARBALL=%s\nTARNWICK_ISAL_SOURCE_SHA256=%s\n' \
      "$isal_tarball" "$(sha256sum "$isal_tarball" | cut -d' ' -f1)"
    printf 'TARNWICK_PUGIXML_SOURCE_TARBALL=%s\nTARNWICK_PUGIXML_SOURCE_SHA256=%s\n' \
      "$pugixml_tarball" "$(sha256sum "$pugixml_tarball" | cut -d' ' -f1)"
  } > "$deps/zlib.env.part"
  mv "$deps/zlib.env.part" "$deps/zlib.env"
fi

# A zh_CN locale of our own gives Wine the system code page 936.
wine_root="$build/wine"
if [ ! -d "$wine_root/locale/zh_CN.UTF-8" ]; then
  mkdir -p "$wine_root/locale"
  localedef -i zh_CN -f UTF-8 "$wine_root/locale/zh_CN.UTF-8" 2>/dev/null || true
fi

# The private Wine prefix; Documents and Desktop point into build/wine. A
# prefix made before the test settings changed gets the new ones.
prefix_ready="$wine_root/prefix/.tarnwick-ready"
if [ ! -f "$prefix_ready" ] ||
   ! WINEPREFIX="$wine_root/prefix" bash "$repo/tools/wine/prefix-settings.sh" --current; then
  (
    export WINEPREFIX="$wine_root/prefix" HOME="$wine_root/home" WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
    if [ ! -f "$prefix_ready" ]; then
      rm -rf "$wine_root/prefix" "$wine_root/home"
      mkdir -p "$wine_root/prefix" "$wine_root/home" "$wine_root/documents" "$wine_root/desktop"
      wineserver -p
      wineboot -i >/dev/null 2>&1
    else
      wineserver -p
    fi
    bash "$repo/tools/wine/prefix-settings.sh" "$wine_root"
    wineserver -k || true
  )
fi
