#!/usr/bin/env bash
# The Windows program's month equals the Linux program's: on two copies of one sample
# body (1,000 agents, three extra payrolls, the accounting files), the Linux tovrane and
# tovrane.exe under Wine each generate the month through the test server, check it and
# export it; then every row of the eight SIM tables, the run reports (counts and
# refusals), the check's findings and page and the eight export files must be the same,
# byte for byte (the copies' folders and the check's time of day blanked, as
# scripts/month-snapshot.sh does). Run by scripts/windows-build.sh, inside its Wine prefix.
#   scripts/windows-month-test.sh LINUX_BUILD WINDOWS_BUILD [AGENTS]
# Needs ZANTRO_FB_SERVER, ISC_PASSWORD and the Wine settings (WINEPREFIX ...).
set -euo pipefail
cd "$(dirname "$0")/.."
linux="$(realpath "${1:?Linux build folder}")"
windows="$(realpath "${2:?Windows build folder}")"
agents="${3:-1000}"
: "${ZANTRO_FB_SERVER:?the test server (host/port)}"
for f in "$linux/bin/sample-body" "$linux/bin/tovrane" "$windows/bin/tovrane.exe" "$windows/fbclient/install/fbclient.dll"; do
  [ -f "$f" ] || { echo "windows-month-test: $f is missing" >&2; exit 1; }
done
wine=/usr/lib/wine/wine64

# Under /tmp: the server reaches the databases, Wine reaches the folders on Z:.
out=$(mktemp -d /tmp/zantro-month.XXXXXX)
trap 'rm -rf "$out"' EXIT
# The Windows program with the client beside it, as an office installs it.
mkdir -p "$out/program"
cp "$windows/bin/tovrane.exe" "$windows"/fbclient/install/*.dll "$out/program/"

. scripts/sim-table-rows.sh
blank() {  # file: the copy's folder (either spelling) and the check's time blanked
  local side=$1 file=$2 windows_form
  windows_form="Z:$(echo "$out/$side" | sed 's#/#\\\\#g')"
  sed -i -e "s#$out/$side#OUT#g" -e "s#$windows_form#OUT#g" \
    -e 's#[0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]#DD/MM/AAAA HH:MM#g' "$file"
}

for side in linux windows; do
  body="$out/$side/body"
  result="$out/$side/result"
  mkdir -p "$body" "$result/export"
  line="$("$linux/bin/sample-body" --out "$body" --agents "$agents" --extra AY1,AZ1,AC1 --accounting-link 2>/dev/null)"
  eval "set -- $line"
  args=("$@")
  args[8]="$ZANTRO_FB_SERVER:${args[8]}"
  if [ "$side" = linux ]; then
    program=("$linux/bin/tovrane")
  else
    program=("$wine" "$out/program/tovrane.exe")
  fi
  # The programs run from the body's folder's root drive: on Windows "/tmp/..." is a
  # path on the current drive, Z: (the Linux root) under Wine.
  (cd "$out" && "${program[@]}" --headless --report "$result/report.json" "${args[@]}" >"$result/run.log" 2>&1) ||
    echo "windows-month-test: the $side run exited $?" >>"$result/run.log"
  (cd "$out" && "${program[@]}" --check --report "$result/report.json" --check-report "$result/check.html" \
    "${args[@]}" >"$result/check.txt" 2>&1) || true
  (cd "$out" && "${program[@]}" --export "$result/export/" "${args[@]}" >"$result/export.log" 2>&1) ||
    echo "windows-month-test: the $side export exited $?" >>"$result/export.log"
  dump_tables "${args[8]}" "$result"
  for f in report.json check.html check.txt run.log export.log; do blank "$side" "$result/$f"; done
  # Line ends: a Windows program's console text may end its lines with CR LF.
  for f in check.txt run.log export.log; do sed -i 's/\r$//' "$result/$f"; done
done

status=0
if ! diff -r "$out/linux/result" "$out/windows/result" >"$out/diff.txt"; then
  echo "windows-month-test: the Windows month differs from the Linux month:" >&2
  head -60 "$out/diff.txt" >&2
  status=1
fi
exports=$(find "$out/linux/result/export" -type f | wc -l)
rows=$(cat "$out"/linux/result/*.rows | wc -l)
if [ "$exports" -ne 8 ] || [ "$rows" -lt "$agents" ]; then
  echo "windows-month-test: the Linux month is not a whole month ($exports export files, $rows rows)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "windows-month-test: the same month on Windows and Linux ($rows rows, $exports export files)"
exit $status
