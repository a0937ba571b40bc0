#!/usr/bin/env bash
# Builds the Debian packages from build/, unpacks them into a scratch root and runs
# the installed programs only: --help of each, and a month without a window on a
# sample body made by the installed sample-body.
set -euo pipefail
cd "$(dirname "$0")/.."

(cd build && cpack -G DEB >/dev/null)
root="$(mktemp -d /tmp/zantro-pkg-XXXXXX)"
trap 'rm -rf "$root"' EXIT
for deb in build/tovrane_*.deb build/kelvast_*.deb; do
  dpkg-deb --info "$deb" | grep -E "^ (Package|Version|Depends):"
  dpkg-deb -x "$deb" "$root"
done
bin="$root/usr/bin"
test -f "$root/usr/share/applications/tovrane.desktop"
test -f "$root/usr/share/icons/hicolor/scalable/apps/tovrane.svg"
"$bin/tovrane" --help >/dev/null
"$bin/tovrane" --version
if [ -x "$bin/kelvast" ]; then
  test -f "$root/usr/share/applications/kelvast.desktop"
  "$bin/kelvast" --help >/dev/null
fi
args="$("$bin/sample-body" --out "$root/body" --agents 80 2>/dev/null)"
eval "set -- $args"
"$bin/tovrane" --headless --report "$root/body/report.json" "$@"
grep -q '"outcome": "completed"' "$root/body/report.json"
echo "packages: installed programs ran a month"
