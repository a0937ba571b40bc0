#!/usr/bin/env bash
# Where the generation's time goes: one headless run (embedded engine) on a fresh
# sample body, under a profiler, with the top costs printed.
#
#   bench/profile.sh [--agents 1000] [--tool callgrind|perf|syscalls|phases] [--work DIR]
#                    [--forced-writes on|off] [--build DIR]
#
#   callgrind  instruction counts (stable on a busy machine; about 50 times slower):
#              the functions with the highest inclusive and self costs
#   perf       CPU samples of the whole process: cost per library and per function
#   syscalls   strace -c: how many page writes, syncs and reads, and their time
#   phases     wall seconds per step of the run (AP, IR, AF, FP gauges), from the
#              headless progress lines
#
# Uses the Release build of bench/run.sh (build-bench, built when missing). Installs
# by name, when missing, the Debian packages valgrind, linux-perf and strace.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly ROOT=$PWD

agents=1000
tool=callgrind
work=/tmp/zantro-profile
forced=on
build=$ROOT/build-bench
readonly EXTRA=AY1,AZ1,AC1

die() {
  echo "profile: $*" >&2
  exit 1
}
while (($#)); do
  case "$1" in
    --agents) agents=${2:?}; shift 2 ;;
    --tool) tool=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    --forced-writes) forced=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
    *) die "unknown option $1" ;;
  esac
done
[[ "$agents" =~ ^[0-9]+$ ]] || die "--agents wants a number: '$agents'"
[[ "$forced" == on || "$forced" == off ]] || die "--forced-writes wants on or off: '$forced'"
case "$tool" in
  callgrind) package=valgrind; command -v valgrind >/dev/null && package= ;;
  perf) package=linux-perf; command -v perf >/dev/null && package= ;;
  syscalls) package=strace; command -v strace >/dev/null && package= ;;
  phases) package= ;;
  *) die "--tool wants callgrind, perf, syscalls or phases: '$tool'" ;;
esac
if [[ -n "$package" ]]; then
  sudo_cmd=()
  ((EUID == 0)) || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$package" >/dev/null
fi

cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZANTRO_TESTS=OFF -DZANTRO_SKIP_DIRS=updater >/dev/null
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target tovrane sample-body >/dev/null

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
"$build/bin/sample-body" --out "$work" --agents "$agents" --extra "$EXTRA" >"$work/args.txt" 2>/dev/null
fdb=$(ls "$work"/*.FDB)
gfix -write "$([[ "$forced" == on ]] && echo sync || echo async)" "$fdb" -user SYSDBA
eval "args=($(<"$work/args.txt"))"
run=("$build/bin/tovrane" --headless --report "$work/report.json" "${args[@]}")

echo "== $tool on a run of $agents agents (embedded, forced writes $forced) in $work"
case "$tool" in
  callgrind)
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "${run[@]}" >/dev/null 2>"$work/run.log"
    echo "-- inclusive"
    callgrind_annotate --inclusive=yes "$work/callgrind.out" 2>/dev/null | sed -n '1,60p' | cut -c1-220
    echo "-- self"
    callgrind_annotate "$work/callgrind.out" 2>/dev/null | sed -n '1,45p' | cut -c1-220
    ;;
  perf)
    perf record -o "$work/perf.data" -F 999 -- "${run[@]}" >/dev/null 2>"$work/run.log"
    echo "-- per library"
    perf report -i "$work/perf.data" --stdio --sort dso 2>/dev/null | grep -v '^#' | grep -v '^$' | head -15
    echo "-- per function"
    perf report -i "$work/perf.data" --stdio --sort dso,symbol 2>/dev/null | grep -v '^#' | grep -v '^$' | head -40 | cut -c1-200
    ;;
  syscalls)
    strace -f -c -o "$work/strace.txt" "${run[@]}" >/dev/null 2>"$work/run.log"
    head -25 "$work/strace.txt"
    ;;
  phases)
    # Each line stamped on arrival (bash's own clock: no process per line); a step
    # lasts from its gauge's first line to the next step's first line.
    start=$EPOCHREALTIME
    "${run[@]}" 2>&1 >/dev/null | while IFS= read -r line; do printf '%s %s\n' "$EPOCHREALTIME" "$line"; done >"$work/stamped.txt"
    end=$EPOCHREALTIME
    awk -v start="$start" -v end="$end" '
      $2 ~ /^(AP|IR|AF|FP)$/ && $3 ~ /^[0-9]+\/[0-9]+$/ {
        if ($2 != step) { if (step != "") printf "%-4s %8.2f s\n", step, $1 - since; step = $2; since = $1 }
        next
      }
      /summary/ && step != "" { printf "%-4s %8.2f s\n", step, $1 - since; step = ""; last = $1 }
      END { printf "whole run %.2f s (start-up before the first step, the end after the last)\n", end - start }' "$work/stamped.txt"
    ;;
esac
