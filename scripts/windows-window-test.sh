#!/usr/bin/env bash
# Tries the generator's native Windows window under Wine on a real X display (Xvfb, with
# openbox for the title bars): the Windows tovrane.exe, in its window mode, on a sample
# body through the test server (argument 9 `127.0.0.1/PORT:path`) with the database's
# Windows client (fbclient.dll, scripts/windows-fbclient.sh). The button is clicked for
# real (xdotool); the run must complete (exit status 0, the report's outcome, the rows in
# the database as the report counts them) and the check's message is answered. A second
# window on the same month must ask Substituir / Somar / Cancelar with Cancelar the
# default button: Enter takes it and nothing is written. At 144 dpi the window and its
# button must be half as large again. Last, the updater's Windows program must say that
# it cannot reach its database (none runs on Wine's machine) and end with status 1.
# With SCREENSHOT_FOLDER the pictures the README shows beside the Linux ones are kept
# there (*-windows.png).
#   scripts/windows-window-test.sh BUILD_FOLDER [SCREENSHOT_FOLDER]
# Needs ZANTRO_FB_SERVER (host/port of the test server) and ISC_PASSWORD, as the tests,
# the Linux sample-body (ZANTRO_LINUX_BIN, default build/bin) and isql-fb.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-build-windows}")"
shots="${2:+$(realpath -m "$2")}"
linux_bin="$(realpath -m "${ZANTRO_LINUX_BIN:-build/bin}")"
: "${ZANTRO_FB_SERVER:?the test server (host/port), as for the tests}"
: "${ISC_PASSWORD:?the password of the test server}"
scripts/setup.sh xvfb xdotool openbox imagemagick >/dev/null
client="$out/fbclient/install"
[ -f "$client/fbclient.dll" ] || { echo "windows-window-test: $client/fbclient.dll missing (scripts/windows-fbclient.sh $out)" >&2; exit 1; }
[ -x "$linux_bin/sample-body" ] || { echo "windows-window-test: $linux_bin/sample-body missing (scripts/build.sh)" >&2; exit 1; }

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
work="$(mktemp -d "${TMPDIR:-/tmp}/zantro-wintest.XXXXXX")"
started=()   # the processes this script started, ended by their ids on exit
keep_work=""
cleanup() {
  local pid
  WINEPREFIX="$work/prefix" $wineserver -k >/dev/null 2>&1 || true
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -n "$keep_work" ]; then echo "windows-window-test: logs kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
fail() {
  echo "windows-window-test: FAILED: $*" >&2
  keep_work=1
  exit 1
}
. scripts/waiting.sh
window_named() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_named "$1")" ]; }

# A private X display on a free number, a window manager, a Wine prefix of our own.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
started+=($!)
wait_for 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >"$work/openbox.log" 2>&1 &
started+=($!)
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64 LANG=C.UTF-8
$wine wineboot --init >/dev/null 2>&1 || true
$wineserver -w

# The programs beside the database's client, as an office has them.
mkdir -p "$work/bin"
cp "$out/bin/tovrane.exe" "$client"/*.dll "$work/bin/"
[ ! -f "$client/firebird.msg" ] || cp "$client/firebird.msg" "$work/bin/"

line="$("$linux_bin/sample-body" --out "$work/body" --agents 120 --extra AY1,AC1 2>"$work/sample-body.log")" ||
  fail "cannot create the sample body (see $work/sample-body.log)"
eval "set -- $line"
args=("$@")
database="${args[8]}"
args[8]="$ZANTRO_FB_SERVER:$database"
rows() {  # TABLE: the competence's rows of TABLE, through the server
  echo "select count(*) from $1 where AM = '202401';" |
    isql-fb -q -user SYSDBA -password "$ISC_PASSWORD" "$ZANTRO_FB_SERVER:$database" | awk 'NF == 1 && $1 ~ /^[0-9]+$/ {print $1}'
}

# ---- A run: start-up, the button, the check's message, the window closes -------------
cd "$work"  # Z: under Wine, so that the body's POSIX paths are found as on Linux
TOVRANE_SCREENSHOT="$work/tovrane" $wine "$work/bin/tovrane.exe" --report "$work/report.json" "${args[@]}" \
  >"$work/tovrane.log" 2>&1 &
generator=$!
started+=("$generator")
wait_for 60 has_window 'S\.I\.M' || fail "the generator's window did not appear (see $work/tovrane.log)"
win="$(window_named 'S\.I\.M')"
# The window keeps its first picture once start-up is over (the client's name shown).
wait_for 60 test -s "$work/tovrane-before.bmp" || fail "the generator's start-up did not end"
sleep 0.5
[ -z "$shots" ] || import -frame -window "$win" "$work/tovrane-window.png"
# "Iniciar geração": 161 x 50 at (119, 170) of the progress group, which sits at (10, 66).
xdotool mousemove --window "$win" $((10 + 119 + 80)) $((66 + 170 + 25)) click 1
# The sample body plants faults the run refuses: the month's check finds them, and the
# window says how many and where their page is before it closes.
wait_for 120 has_window '^Tovrane$' || fail "the generator showed no message of the month's check"
box="$(window_named '^Tovrane$')"
sleep 0.5
[ -z "$shots" ] || import -frame -window "$box" "$work/tovrane-check.png"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
wait_for 60 ended "$generator" || fail "the generator's window did not close after the run"
status=0
wait "$generator" || status=$?
[ "$status" -eq 0 ] || fail "the generator ended with status $status (see $work/tovrane.log)"
grep -q '"outcome": "completed"' "$work/report.json" || fail "the run did not complete (see $work/report.json)"
[ -s "$work/tovrane-after.bmp" ] || fail "the window kept no picture after the run"
written="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["tables"]["SIMAP"]["written"])' "$work/report.json")"
stored="$(rows SIMAP)"
[ "$written" -gt 0 ] && [ "$written" = "$stored" ] ||
  fail "the report counts $written SIMAP rows written, the database holds $stored"
echo "windows-window-test: ok: the window's run completed ($stored SIMAP rows of 202401 in the database)"

# ---- The same month again: the stored month's question, answered Cancelar ------------
af_before="$(rows SIMAF)"
$wine "$work/bin/tovrane.exe" --report "$work/report2.json" "${args[@]}" >"$work/tovrane2.log" 2>&1 &
generator=$!
started+=("$generator")
wait_for 60 has_window 'S\.I\.M' || fail "the second window did not appear"
win="$(window_named 'S\.I\.M')"
sleep 1
xdotool mousemove --window "$win" $((10 + 119 + 80)) $((66 + 170 + 25)) click 1
wait_for 60 has_window '^Aviso$' || fail "the stored month's question did not appear"
question="$(window_named '^Aviso$')"
sleep 0.5
[ -z "$shots" ] || import -frame -window "$question" "$work/tovrane-stored-month.png"
# Enter presses the default button, which must be Cancelar (the choice that writes nothing).
xdotool windowactivate --sync "$question" key Return 2>/dev/null || xdotool key Return
wait_for 30 grep -q '"action": "cancelled"' "$work/report2.json" || fail "the default button was not Cancelar (see $work/report2.json)"
[ "$(rows SIMAF)" = "$af_before" ] && [ "$(rows SIMAP)" = "$stored" ] || fail "Cancelar changed the stored month"
# A cancelled run leaves the window open, as a stopped one does; the operator closes it.
xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null || true
wait_for 30 ended "$generator" || fail "the window did not close after a cancelled run"
echo "windows-window-test: ok: the stored month's question, Cancelar wrote nothing"

# ---- High DPI: at 144 dots per inch every size is half as large again -------------------
$wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
$wineserver -w
$wine "$work/bin/tovrane.exe" --report "$work/report3.json" "${args[@]}" >"$work/tovrane3.log" 2>&1 &
generator=$!
started+=("$generator")
wait_for 60 has_window 'S\.I\.M' || fail "the window did not appear at 144 dpi"
win="$(window_named 'S\.I\.M')"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 630 ] && [ "$HEIGHT" = 488 ] || fail "at 144 dpi the window is ${WIDTH}x$HEIGHT, not 630x488 (420x325 scaled)"
# The button where the scaled layout puts it: the click must reach it.
xdotool mousemove --window "$win" $(((10 + 119 + 80) * 3 / 2)) $(((66 + 170 + 25) * 3 / 2)) click 1
wait_for 60 has_window '^Aviso$' || fail "at 144 dpi the click did not reach the scaled button"
xdotool windowactivate --sync "$(window_named '^Aviso$')" key Return 2>/dev/null || xdotool key Return
wait_for 30 grep -q '"action": "cancelled"' "$work/report3.json" || fail "at 144 dpi the question was not answered"
xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null || true
wait_for 30 ended "$generator" || fail "the window did not close at 144 dpi"
$wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
$wineserver -w
echo "windows-window-test: ok: at 144 dpi the window and its button are scaled (630x488)"

# ---- The updater's window program: as far as Wine takes it ---------------------------
# On C:\ZANTRO\EXE with no database server on the machine, the connection fails: the
# updater says so in its message box before its window opens, and ends with status 1
# once the box is closed. (Its local database is a path of this machine, which the
# client reaches only through a database server of the same machine.)
exe="$WINEPREFIX/drive_c/ZANTRO/EXE"
mkdir -p "$exe" "$WINEPREFIX/drive_c/ZANTRO/EML"
cp "$out/bin/kelvast.exe" "$client"/*.dll "$exe/"
(cd "$exe" && KELVAST_VERSION_PAGE="" exec $wine 'C:\ZANTRO\EXE\kelvast.exe') >"$work/kelvast.log" 2>&1 &
updater=$!
started+=("$updater")
wait_for 60 has_window '^Kelvast$' || fail "the updater showed no message (see $work/kelvast.log)"
box="$(window_named '^Kelvast$')"
xdotool windowactivate --sync "$box" key Return 2>/dev/null || xdotool key Return
wait_for 30 ended "$updater" || fail "the updater did not end after its message"
status=0
wait "$updater" || status=$?
[ "$status" -eq 1 ] || fail "the updater ended with status $status, not 1 (see $work/kelvast.log)"
echo "windows-window-test: ok: the updater's window program said it could not reach its database, status 1"

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  convert "$work/tovrane-before.bmp" "$shots/tovrane-before-windows.png"
  convert "$work/tovrane-after.bmp" "$shots/tovrane-after-windows.png"
  cp "$work/tovrane-window.png" "$shots/tovrane-window-windows.png"
  cp "$work/tovrane-check.png" "$shots/tovrane-check-windows.png"
  cp "$work/tovrane-stored-month.png" "$shots/tovrane-stored-month-windows.png"
  ls -l "$shots"/*-windows.png
fi
