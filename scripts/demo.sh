#!/usr/bin/env bash
# The main job on a sample body: installs what is needed, builds, creates a sample
# municipal body (database + accounting files), runs the month's generation without
# a window, exports the court's text files and shows what was written.
#   scripts/demo.sh [FOLDER] [AGENTS]      (default /tmp/zantro-demo, 300 agents)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/build.sh

out="${1:-/tmp/zantro-demo}"
agents="${2:-300}"
rm -rf "$out"
mkdir -p "$out"

echo "== sample body in $out ($agents agents, extra payrolls AY1 and AC1)"
args_line="$(build/bin/sample-body --out "$out" --agents "$agents" --extra AY1,AC1 --summary)"
echo "$args_line" | tail -n +2
args_line="$(echo "$args_line" | head -n 1)"
eval "set -- $args_line"
echo "== arguments: $args_line"

echo "== generation (tovrane --headless)"
build/bin/tovrane --headless --report "$out/report.json" "$@"

echo "== court text files (tovrane --export)"
mkdir -p "$out/export"
build/bin/tovrane --export "$out/export/" "$@"
ls -l "$out/export"
