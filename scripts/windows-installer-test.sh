#!/usr/bin/env bash
# Tries the Windows installer under Wine in a fresh Wine prefix of its own (removed
# afterwards): installs it silently (/S), checks what it put in place (both programs in
# Program Files with their version, the Start-menu entries, the uninstall registry key
# with the version), runs the installed `tovrane.exe --version` and `kelvast.exe
# --version`, uninstalls silently and finds nothing left: no file, folder, Start-menu
# entry or registry key. No display is needed.
#   scripts/windows-installer-test.sh INSTALLER.exe
set -euo pipefail
installer="$(realpath "${1:?installer}")"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

prefix=$(mktemp -d "${TMPDIR:-/tmp}/zantro-installer.XXXXXX")
trap 'WINEPREFIX="$prefix" $wineserver -k >/dev/null 2>&1 || true; rm -rf "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
$wine wineboot --init >/dev/null 2>&1 || true
$wineserver -w

failures=0
fail() {
  echo "windows-installer-test: FAILED: $*" >&2
  failures=$((failures + 1))
}
stage_failures=0
pass() {  # said only when the stage since the last pass found nothing wrong
  [ "$failures" -ne "$stage_failures" ] || echo "windows-installer-test: ok: $*"
  stage_failures=$failures
}

folder="$prefix/drive_c/Program Files/Zantro SIM"
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Zantro SIM"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\ZantroSIM'
version="$(basename "$installer" | sed -n 's/^zantro-sim-\(.*\)-setup\.exe$/\1/p')"
[ -n "$version" ] || fail "the installer's name $(basename "$installer") carries no version"
# Everything in the prefix before the installation, to compare with after the uninstall.
snapshot() { (cd "$prefix/drive_c" && find . -path ./windows -prune -o -path ./users -prune -o -print | sort); }
before="$(snapshot)"

$wine "$installer" /S
$wineserver -w
for f in tovrane.exe kelvast.exe LEIAME.md uninstall.exe; do
  [ -f "$folder/$f" ] || fail "the installation has no $f in Program Files"
done
for f in Tovrane.lnk Kelvast.lnk Leia-me.lnk Desinstalar.lnk; do
  [ -f "$menu/$f" ] || fail "the Start menu has no $f"
done
registered="$($wine reg query "$key" /v DisplayVersion 2>/dev/null | tr -d '\r')"
grep -q "DisplayVersion.*REG_SZ.*$version" <<<"$registered" || fail "the uninstall key holds no DisplayVersion $version"
pass "installed into Program Files, the Start menu and the uninstall key"

tovrane="$($wine "$folder/tovrane.exe" --version 2>&1 | tr -d '\r')" || fail "the installed tovrane.exe --version failed"
[[ "$tovrane" == "tovrane "* ]] || fail "the installed tovrane.exe --version said: $tovrane"
kelvast="$($wine "$folder/kelvast.exe" --version 2>&1 | tr -d '\r')" || fail "the installed kelvast.exe --version failed"
[[ "$kelvast" == *kelvast*"$version"* ]] || fail "the installed kelvast.exe --version said: $kelvast"
pass "installed programs: $tovrane / $kelvast"

# The uninstaller copies itself away and runs from there: wait for every process of the prefix.
$wine "$folder/uninstall.exe" /S
$wineserver -w
[ ! -e "$folder" ] || fail "Program Files\\Zantro SIM is left: $(ls -A "$folder" | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the Start-menu folder is left"
if $wine reg query "$key" >/dev/null 2>&1; then fail "the uninstall key is left"; fi
left="$(comm -13 <(echo "$before") <(snapshot))"
[ -z "$left" ] || fail "left behind in drive C: $left"
pass "uninstalled: nothing left"

exit $((failures > 0))
