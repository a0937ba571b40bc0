#!/usr/bin/env bash
# Screenshots for the README, taken under Xvfb with a small window manager (openbox) so
# that title bars show:
#   tovrane-window.png   the generator on a sample body, as the screen shows it (title bar)
#   tovrane-before.png   the generator's own picture of its window once started up
#   tovrane-after.png    the same when the run has finished (the button clicked for real)
#   tovrane-check.png    the generator's message when the month's check found problems
#   check-report.png     the check's page, rendered by a headless browser (chromium)
#   check-report-print.png, check-report-print-last.png   its first and last printed A4 pages
#   kelvast-update.png   the updater on a demo workstation, while it finishes an update
#
#   scripts/screenshots.sh [OUTPUT_FOLDER]      (default docs/screenshots)
# Programs are taken from ZANTRO_BIN (default build/bin; built when missing there).
# Needs: xvfb xdotool imagemagick openbox chromium poppler-utils (apt-get install them) and isql-fb.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/screenshots}")"
bin="$(realpath -m "${ZANTRO_BIN:-build/bin}")"

for tool in Xvfb xdotool import openbox isql-fb chromium pdftoppm; do
  command -v "$tool" >/dev/null || {
    echo "screenshots: $tool missing (apt-get install xvfb xdotool imagemagick openbox chromium poppler-utils firebird3.0-utils)" >&2
    exit 1
  }
done
if [ -z "${ZANTRO_BIN:-}" ] && ! { [ -x "$bin/tovrane" ] && [ -x "$bin/kelvast" ] && [ -x "$bin/sample-body" ]; }; then
  scripts/build.sh
fi
for program in tovrane kelvast sample-body; do
  [ -x "$bin/$program" ] || { echo "screenshots: $bin/$program missing" >&2; exit 1; }
done
mkdir -p "$out"

work="$(mktemp -d /tmp/zantro-shots-XXXXXX)"
started=()   # the processes this script started, ended by their ids on exit
keep_work="" # set on failure: the logs in $work are kept
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$keep_work" ]; then echo "screenshots: logs kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

. scripts/waiting.sh
fail() {
  echo "screenshots: $*" >&2
  keep_work=1
  exit 1
}

# A private X display on a free number (Xvfb writes the number it took to fd 3).
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start (see $work/xvfb.log)"
export DISPLAY=":$(head -n 1 "$work/display")"
unset QT_QPA_PLATFORM  # real windows on this display, even when the caller set offscreen
export LANG=C.UTF-8
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
openbox >"$work/openbox.log" 2>&1 &
started+=($!)
sleep 1

# ---- The generator on a sample body ----------------------------------------------
args="$("$bin/sample-body" --out "$work/body" --agents 120 --extra AY1,AC1 2>"$work/sample-body.log")" ||
  fail "cannot create the sample body (see $work/sample-body.log)"
eval "set -- $args"
TOVRANE_SCREENSHOT="$work/tovrane" "$bin/tovrane" --report "$work/report.json" "$@" &
generator=$!
started+=("$generator")
win="$(timeout 30 xdotool search --sync --onlyvisible --name 'S\.I\.M' | head -n 1)"
[ -n "$win" ] || fail "the generator's window did not appear"
# The program keeps its first picture once start-up is over (client name shown).
wait_for 30 test -s "$work/tovrane-before.png" || fail "the generator kept no picture after start-up"
sleep 0.5
import -frame -window "$win" "$out/tovrane-window.png"
# "Iniciar geração": 161 x 50 at (119, 170) of the progress group, which sits at (10, 66).
xdotool mousemove --window "$win" $((10 + 119 + 80)) $((66 + 170 + 25)) click 1
# The sample body plants faults the run refuses: the month's check finds them, and the
# window says how many and where their page is before it closes.
box="$(timeout 120 xdotool search --sync --onlyvisible --name '^Tovrane$' | head -n 1)"
[ -n "$box" ] || fail "the generator showed no message of the month's check"
sleep 0.5
import -frame -window "$box" "$out/tovrane-check.png"
xdotool key --window "$box" Return 2>/dev/null || xdotool key Return
wait_for 120 ended "$generator" || fail "the generator's run did not end within two minutes"
wait "$generator" || fail "the generator ended with status $?"
grep -q '"outcome": "completed"' "$work/report.json" || fail "the generator's run did not complete"
[ -s "$work/tovrane-after.png" ] || fail "the generator kept no picture after the run"
cp "$work/tovrane-before.png" "$out/tovrane-before.png"
cp "$work/tovrane-after.png" "$out/tovrane-after.png"

# ---- The check's page, as a browser shows it -------------------------------------
# The window saved it beside the database; a fresh browser profile, nothing fetched.
page="$work/body/verificacao-SIM-202401.html"
[ -s "$page" ] || fail "the month's check left no page at $page"
timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/chromium" --hide-scrollbars \
  --window-size=900,1300 --screenshot="$out/check-report.png" "file://$page" >"$work/chromium.log" 2>&1 ||
  fail "chromium did not render the check's page (see $work/chromium.log)"
[ -s "$out/check-report.png" ] || fail "chromium kept no picture of the check's page"
# The same page printed on A4 (as the browser's Print does), its first and last pages
# as pictures (pdftoppm, package poppler-utils).
timeout 60 chromium --headless --no-sandbox --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$work/chromium" --no-pdf-header-footer \
  --print-to-pdf="$work/check-report.pdf" "file://$page" >>"$work/chromium.log" 2>&1 ||
  fail "chromium did not print the check's page (see $work/chromium.log)"
pdftoppm -png -r 70 -f 1 -l 1 -singlefile "$work/check-report.pdf" "$out/check-report-print" ||
  fail "pdftoppm could not draw the printed page"
pdftoppm -png -r 70 -singlefile -f "$(pdfinfo "$work/check-report.pdf" | awk '/^Pages:/ {print $2}')" \
  "$work/check-report.pdf" "$out/check-report-print-last" || fail "pdftoppm could not draw the printed page"

# ---- The updater on a demo workstation -------------------------------------------
# Drive C: is a symbolic link to a plain folder, because the database engine reads
# every ':' of a real path as host:path. On it: the payroll database
# C:\ZANTRO\EXE\PADRAO.FDB (TB_VERSOES at 2503-A, TB_RELEASE empty), the sibling
# program C:\ZANTRO\EXE\Brenlo.exe (here a script that does nothing), and the release
# folder C:\ZANTRO\EML\ with the version file 2503-B.VER and the two files it copies.
drives="$work/drives"
c="$drives/drive_c"
mkdir -p "$c/ZANTRO/EXE" "$c/ZANTRO/EML"
ln -s drive_c "$drives/c:"
cat >"$work/padrao.sql" <<EOF
SET SQL DIALECT 1;
CREATE DATABASE '$c/ZANTRO/EXE/PADRAO.FDB' USER 'SYSDBA' PASSWORD 'demo' PAGE_SIZE 8192;
CREATE TABLE TB_VERSOES (VERSAO_SYS VARCHAR(20));
CREATE TABLE TB_RELEASE (NR_RELEASE VARCHAR(20), DATA_RELEASE DATE, VERSAO VARCHAR(20), DESCRICAO VARCHAR(60));
INSERT INTO TB_VERSOES (VERSAO_SYS) VALUES ('2503-A');
COMMIT;
EOF
isql-fb -q -i "$work/padrao.sql" >"$work/isql.log" 2>&1 || fail "cannot create the demo database (see $work/isql.log)"
printf '#!/bin/sh\nexit 0\n' >"$c/ZANTRO/EXE/Brenlo.exe"
chmod +x "$c/ZANTRO/EXE/Brenlo.exe"
printf 'folha de pagamento 2503-B\n' >"$c/ZANTRO/EML/FOLHA.EXE"
printf 'Leia-me da versão 2503-B\n' >"$c/ZANTRO/EML/LEIAME.TXT"
# Version file: column 1 the action, columns 2-100 the source, 101-199 the destination.
{
  printf 'S%-99s%s\r\n' '\EML\FOLHA.EXE' '\EXE\FOLHA.EXE'
  printf 'C%-99s%s\r\n' '\EML\LEIAME.TXT' '\EXE\LEIAME.TXT'
} >"$c/ZANTRO/EML/2503-B.VER"

# From C:\ZANTRO\EXE, so that the base folder is C:\ZANTRO. No version page is opened.
(cd "$drives/c:/ZANTRO/EXE" && ZANTRO_DRIVES="$drives" KELVAST_VERSION_PAGE="" exec "$bin/kelvast") \
  >"$work/kelvast.log" 2>&1 &
updater=$!
started+=("$updater")
win="$(timeout 30 xdotool search --sync --onlyvisible --name 'Zantro Ririvida' | head -n 1)"
[ -n "$win" ] || fail "the updater's window did not appear (see $work/kelvast.log)"
# The update runs at once; the window then waits five seconds before the program ends.
sleep 3
import -frame -window "$win" "$out/kelvast-update.png"
wait_for 30 ended "$updater" || fail "the updater did not end"
wait "$updater" || fail "the updater ended with status $? (see $work/kelvast.log)"
[ -f "$c/ZANTRO/EXE/FOLHA.EXE" ] && [ -f "$c/ZANTRO/EXE/LEIAME.TXT" ] && [ ! -e "$c/ZANTRO/EML/2503-B.VER" ] ||
  fail "the updater did not carry out the version file"

ls -l "$out"
