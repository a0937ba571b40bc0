#!/usr/bin/env bash
# Builds the XML library for the Windows build of the core: Debian has no mingw-w64
# package of it, so Debian's own source package is fetched with apt (which checks its
# signature and hashes), and cross-built as a static library with only what the
# accounting files' reader needs (no iconv, zlib, lzma, network or Python).
#   scripts/windows-libxml2.sh BUILD_FOLDER
# Installs into BUILD_FOLDER/libxml2/install; a second call with the same source
# version does nothing, so a rebuild of the Windows folder does not redo it.
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:?build folder}")"
root="$out/libxml2"
install="$root/install"
stamp="$install/debian-source-version"

scripts/debian-source-index.sh libxml2

# The version apt would fetch now (the highest of the suites above).
version=$(apt-cache showsrc libxml2 | awk '/^Version:/ {print $2}' | sort -V | tail -1)
if [ -f "$install/lib/libxml2.a" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  exit 0
fi

rm -rf "$root"
mkdir -p "$root/source"
(cd "$root/source" && apt-get source -qq "libxml2=$version" >/dev/null)
src=$(find "$root/source" -mindepth 1 -maxdepth 1 -type d -name 'libxml2-*' | head -1)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S "$src" -B "$root/build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" "${launcher[@]}" \
  -DBUILD_SHARED_LIBS=OFF -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_ZLIB=OFF \
  -DLIBXML2_WITH_LZMA=OFF -DLIBXML2_WITH_PYTHON=OFF -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
  -DLIBXML2_WITH_MODULES=OFF -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF >/dev/null
cmake --build "$root/build" -j"$(nproc 2>/dev/null || echo 2)" >/dev/null
cmake --install "$root/build" >/dev/null
echo "$version" >"$stamp"
