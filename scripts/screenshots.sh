#!/usr/bin/env bash
# Screenshots for the README: each window under Xvfb (with a small window manager,
# so that title bars show) on the sample body. The generator before and after a run
# (the button clicked for real); the updater during an update.
#   scripts/screenshots.sh [OUTPUT_FOLDER]     (default docs/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/screenshots}")"
mkdir -p "$out"

for tool in Xvfb xdotool import openbox; do
  command -v "$tool" >/dev/null || { echo "screenshots: $tool missing (apt-get install xvfb xdotool imagemagick openbox)" >&2; exit 1; }
done
[ -x build/bin/tovrane ] || scripts/build.sh

work="$(mktemp -d /tmp/zantro-shots-XXXXXX)"
display=":87"
Xvfb "$display" -screen 0 800x600x24 >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1
openbox >/dev/null 2>&1 &
sleep 1

# The generator on a sample body.
args="$(build/bin/sample-body --out "$work/body" --agents 120 --extra AY1,AC1 2>/dev/null)"
eval "set -- $args"
TOVRANE_SCREENSHOT="$work/tovrane" build/bin/tovrane "$@" &
gen=$!
sleep 3
import -window root -crop 460x380+170+95 "$out/tovrane-start.png" 2>/dev/null || import -window root "$out/tovrane-start.png"
win="$(xdotool search --name "Nova versão S.I.M" | head -n 1)"
# The button "Iniciar geração" sits in the middle of the window's lower half.
xdotool mousemove --window "$win" 210 262 click 1
wait "$gen" || true
cp "$work/tovrane-before.png" "$out/tovrane-before.png"
cp "$work/tovrane-after.png" "$out/tovrane-after.png"

# The updater during an update, on a drive tree made for it.
if [ -x build/bin/kelvast ] && [ -x build/bin/kelvast-demo-tree ]; then
  build/bin/kelvast-demo-tree "$work/drives" >/dev/null
  ZANTRO_DRIVES="$work/drives" KELVAST_VERSION_PAGE="" build/bin/kelvast &
  upd=$!
  sleep 3
  import -window root -crop 420x230+190+175 "$out/kelvast-update.png" 2>/dev/null || import -window root "$out/kelvast-update.png"
  wait "$upd" || true
fi
ls -l "$out"
