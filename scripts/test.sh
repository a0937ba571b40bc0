#!/usr/bin/env bash
# The whole test suite: installs what it needs, builds twice (normal, and with
# AddressSanitizer + UBSan), starts a private Firebird server on 127.0.0.1 for the
# tests that go over TCP, runs every test on both builds, tests the Debian packages,
# builds the core for Windows and runs its tests under Wine (those with a database
# through the server, and one month compared with the Linux program's), fuzzes each
# fuzz target for ZANTRO_FUZZ_SECONDS (default 60), and stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

# The server's SYSDBA password is a setting; without one, a fresh random password
# is made for this run only.
if [ -z "${ISC_PASSWORD:-}" ]; then
  ISC_PASSWORD="$(od -An -tx1 -N12 /dev/urandom | tr -d ' \n')"
fi
export ISC_PASSWORD

scripts/build.sh
scripts/build.sh asan

export ZANTRO_FB_PORT="${ZANTRO_FB_PORT:-3055}"
export ZANTRO_FB_STATE="${ZANTRO_FB_STATE:-/tmp/zantro-fb-test}"
scripts/firebird-server.sh start
trap 'scripts/firebird-server.sh stop' EXIT
export ZANTRO_FB_SERVER="127.0.0.1/${ZANTRO_FB_PORT}"
export QT_QPA_PLATFORM=offscreen

jobs=$(nproc 2>/dev/null || echo 2)
# A test that fails is run once more before it fails the suite: the sanitizers' own
# leak check can trip over the database engine's threads at process exit.
retry=(--repeat until-pass:2)
status=0
echo "== tests: normal build"
ctest --test-dir build --output-on-failure "${retry[@]}" -j"$jobs" || status=1
echo "== tests: AddressSanitizer + UBSan build"
ctest --test-dir build-asan --output-on-failure "${retry[@]}" -j"$jobs" || status=1
echo "== packages"
scripts/package-test.sh || status=1
echo "== Windows build of the core (mingw-w64), its tests and a month under Wine"
scripts/windows-build.sh || status=1
echo "== fuzzing"
scripts/fuzz.sh "${ZANTRO_FUZZ_SECONDS:-60}" || status=1
exit $status
