#!/usr/bin/env bash
# The main job on a sample body: installs what is needed, builds, creates a sample
# municipal body (database + accounting files), runs the month's generation (in the
# window when there is a display, else without one), exports the court's text files
# and shows what was written.
#   scripts/demo.sh [FOLDER] [AGENTS]      (default /tmp/zantro-demo, 300 agents)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

out="${1:-/tmp/zantro-demo}"
agents="${2:-300}"
# Only a folder this script made before (it holds .zantro-demo) is emptied.
if [ -e "$out" ] && [ -n "$(ls -A "$out" 2>/dev/null)" ] && [ ! -e "$out/.zantro-demo" ]; then
  echo "demo: $out exists and is not a demo folder; choose another (scripts/demo.sh FOLDER)" >&2
  exit 2
fi
rm -rf "$out"
mkdir -p "$out"
touch "$out/.zantro-demo"

echo "== sample body in $out ($agents agents, extra payrolls AY1 and AC1)"
args_line="$(build/bin/sample-body --out "$out" --agents "$agents" --extra AY1,AC1 --summary)"
echo "$args_line" | tail -n +2
args_line="$(echo "$args_line" | head -n 1)"
eval "set -- $args_line"
echo "== arguments: $args_line"

if [ -n "${DISPLAY:-}" ] && [ -z "${ZANTRO_DEMO_HEADLESS:-}" ]; then
  echo "== generation: the window opens; click \"Iniciar geração\" (it closes when the month is done)"
  build/bin/tovrane --report "$out/report.json" "$@"
else
  echo "== generation (tovrane --headless; rows per SIM table below)"
  build/bin/tovrane --headless --report "$out/report.json" "$@"
fi

echo "== court text files (tovrane --export): file (lines)"
mkdir -p "$out/export"
build/bin/tovrane --export "$out/export/" "$@" 2>/dev/null
echo "== done: report in $out/report.json, files in $out/export/"
