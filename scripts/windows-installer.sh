#!/usr/bin/env bash
# Makes the Windows installer of both programs with Debian's NSIS (makensis) from a
# Windows build folder (scripts/windows-build.sh): BUILD_FOLDER/zantro-sim-VERSION-setup.exe,
# VERSION being the project's version (CMakeLists.txt). Prints the installer's path.
#   scripts/windows-installer.sh [BUILD_FOLDER]     (default build-windows)
set -euo pipefail
cd "$(dirname "$0")/.."

out="$(realpath -m "${1:-build-windows}")"
scripts/setup.sh nsis >/dev/null
for program in tovrane kelvast; do
  [ -f "$out/bin/$program.exe" ] || { echo "windows-installer: $out/bin/$program.exe missing (scripts/windows-build.sh)" >&2; exit 1; }
done
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")"
[ -n "$version" ] || { echo "windows-installer: no project version in $out/CMakeCache.txt" >&2; exit 1; }
installer="$out/zantro-sim-$version-setup.exe"
makensis -V2 -DVERSION="$version" -DBIN="$out/bin" -DOUT="$installer" -DREADME="$PWD/README.md" \
  packaging/windows/zantro.nsi >&2
echo "$installer"
