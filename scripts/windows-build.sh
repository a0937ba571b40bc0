#!/usr/bin/env bash
# Builds the core for 64-bit Windows with Debian's mingw-w64 cross compiler (the
# libraries, the programs with their native windows, and the tests) and runs the tests
# that need no database under Wine, in a Wine prefix of its own that is removed
# afterwards; then makes the installer (scripts/windows-installer.sh) and tries it in a
# fresh prefix (scripts/windows-installer-test.sh), and, with the test server
# (ZANTRO_FB_SERVER), tries the generator's window on a private X display
# (scripts/windows-window-test.sh).
#   scripts/windows-build.sh [BUILD_FOLDER]     (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

out="${1:-build-windows}"
# rsvg-convert and icotool make the programs' icons from the Linux packages' pictures.
scripts/setup.sh g++-mingw-w64-x86-64-posix wine64 dpkg-dev librsvg2-bin icoutils nsis
# The XML library, from Debian's source package (built once per build folder).
scripts/windows-libxml2.sh "$out"

# The client's and the JSON library's headers are the same for every platform; they are
# offered to the cross compiler from a folder that holds only them.
headers="$PWD/$out/host-headers"
mkdir -p "$headers"
ln -sfn /usr/include/firebird "$headers/firebird"
ln -sfn /usr/include/ibase.h "$headers/ibase.h"
ln -sfn /usr/include/nlohmann "$headers/nlohmann"

jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$out" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DZANTRO_GUI=OFF -DZANTRO_HOST_HEADERS="$headers" -DZANTRO_LIBXML2_DIR="$PWD/$out/libxml2/install" \
  "${launcher[@]}" >/dev/null
cmake --build "$out" -j"$jobs"

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zantro-wine.XXXXXX")
trap '/usr/lib/wine/wineserver64 -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
ctest --test-dir "$out" --output-on-failure -j"$jobs"

# The installer, tried in a prefix of its own.
installer="$(scripts/windows-installer.sh "$out")"
scripts/windows-installer-test.sh "$installer"

# The generator's native window under a display (Xvfb), through the test server, with
# the database's Windows client (scripts/windows-fbclient.sh, kept in this folder).
if [ -n "${ZANTRO_FB_SERVER:-}" ] && [ -x scripts/windows-fbclient.sh ]; then
  scripts/windows-fbclient.sh "$out"
  scripts/windows-window-test.sh "$out"
else
  echo "windows-build: the window's test needs the test server (ZANTRO_FB_SERVER) and" \
    "scripts/windows-fbclient.sh: not run" >&2
fi
