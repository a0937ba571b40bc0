#!/usr/bin/env bash
# Everything a build files for a month, as plain files to compare between two builds
# (a change that must not change behaviour): on fresh sample bodies with extra payrolls
# and the accounting files, embedded and through the test server (its wire plain, and
# compressed as a server on another machine has it: the lan and vpn profiles of
# bench/run.sh), a first run and a
# second one added to it, the eight SIM tables (every row, sorted), the run reports,
# the check's summary and page, and the eight export files.
#   scripts/month-snapshot.sh BUILD OUT [AGENTS]     (AGENTS default 300)
# Then: diff -r OUT-before OUT-after. The check's time of day and the temporary paths
# are blanked; nothing else is touched.
# Through the server it needs ZANTRO_FB_SERVER (host/port) and ISC_PASSWORD, as the tests.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
agents="${3:-300}"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
export ZANTRO_DRIVES="$out/drives"
mkdir -p "$ZANTRO_DRIVES"

. "$(dirname "$0")/sim-table-rows.sh"

blank() {  # file: the check's time and the snapshot's folder blanked
  sed -i -e "s#$out#OUT#g" -e 's#[0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]#DD/MM/AAAA HH:MM#g' "$1"
}

engines=(embedded)
[ -n "${ZANTRO_FB_SERVER:-}" ] && engines+=(server compressed)
for engine in "${engines[@]}"; do
  body="$out/body-$engine"
  mkdir -p "$body"
  line="$("$build/bin/sample-body" --out "$body" --agents "$agents" --extra AY1,AZ1,AC1 --accounting-link 2>/dev/null)"
  eval "set -- $line"
  args=("$@")
  [ "$engine" != embedded ] && args[8]="$ZANTRO_FB_SERVER:${args[8]}"
  wire=off
  [ "$engine" = compressed ] && wire=on
  export ZANTRO_WIRE_COMPRESSION=$wire
  for run in first second; do
    dir="$out/$engine-$run"
    mkdir -p "$dir/export"
    option=()
    [ "$run" = second ] && option=(--add-to-month)
    "$build/bin/tovrane" --headless "${option[@]}" --report "$dir/report.json" "${args[@]}" >/dev/null 2>"$dir/run.log" ||
      echo "month-snapshot: $engine $run run exited $?" >&2
    "$build/bin/tovrane" --check --report "$dir/report.json" --check-report "$dir/check.html" "${args[@]}" \
      >"$dir/check.txt" 2>&1 || true
    "$build/bin/tovrane" --export "$dir/export/" "${args[@]}" >/dev/null 2>&1 || echo "month-snapshot: export failed" >&2
    dump_tables "${args[8]}" "$dir"
    for f in "$dir/report.json" "$dir/check.html" "$dir/check.txt"; do blank "$f"; done
    grep -v '^\(AP\|IR\|AF\|CR\|FP\) [0-9]' "$dir/run.log" >"$dir/messages.log" || true
    rm "$dir/run.log"
    blank "$dir/messages.log"
  done
  rm -rf "$body"
done
rm -rf "$ZANTRO_DRIVES"
echo "month-snapshot: $out"
