#!/usr/bin/env bash
# The month's check at scale: a sample body of N agents (extra payrolls AY1, AZ1 and
# AC1), its month generated once without a window, then `tovrane --check` (with the
# run's report and the page) timed RUNS times: wall time, CPU time and peak memory of
# the tovrane process (/usr/bin/time). Writes the figures to OUT/CHECK.md.
#
#   bench/check.sh [--agents 50000] [--runs 3] [--bin build/bin] [--work /tmp/zantro-check-bench]
#                  [--out bench/results] [--reuse]
#
#   --reuse    keep the body and the generated month of the previous invocation (same
#              --work) and only time the check again
#
# Not part of the test suite. Needs /usr/bin/time (Debian package time).
set -euo pipefail
cd "$(dirname "$0")/.."
agents=50000 runs=3 bin=build/bin work=/tmp/zantro-check-bench out=bench/results reuse=""
while (($#)); do
  case "$1" in
    --agents) agents=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --bin) bin=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --reuse) reuse=1; shift ;;
    *) echo "check.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x /usr/bin/time ] || { echo "check.sh: /usr/bin/time missing (apt-get install time)" >&2; exit 1; }
bin="$(realpath "$bin")"
mkdir -p "$work" "$out"
if [ -z "$reuse" ] || [ ! -s "$work/report.json" ]; then
  rm -rf "$work/body" "$work/report.json"
  "$bin/sample-body" --out "$work/body" --agents "$agents" --extra AY1,AZ1,AC1 >"$work/args" 2>"$work/sample.log"
  start=$(date +%s.%N)
  eval "set -- $(cat "$work/args")"
  "$bin/tovrane" --headless --report "$work/report.json" "$@" >"$work/run.log" 2>&1 || true
  echo "$(date +%s.%N) - $start" | bc >"$work/month-seconds"
fi
eval "set -- $(cat "$work/args")"
month=$(cat "$work/month-seconds")

rows=$(python3 -c "import json,sys; t=json.load(open(sys.argv[1]))['tables']; print(sum(v['written'] for v in t.values()))" "$work/report.json")
table="| run | wall (s) | CPU (s) | peak memory (MiB) | exit | problems |\n|---|---|---|---|---|---|\n"
for ((i = 1; i <= runs; i++)); do
  status=0
  /usr/bin/time -f '%e %U %S %M' -o "$work/time.txt" "$bin/tovrane" --check --report "$work/report.json" \
    --check-report "$work/check.html" "$@" >"$work/check.txt" 2>"$work/check.err" || status=$?
  # (time puts a line of its own before the figures when the status is not 0)
  read -r wall user sys kib < <(tail -n 1 "$work/time.txt")
  problems=$(grep -o 'total: [0-9]*' "$work/check.txt" | grep -o '[0-9]*' || echo 0)
  table+="| $i | $wall | $(echo "$user + $sys" | bc) | $((kib / 1024)) | $status | $problems |\n"
done
{
  echo "# The month's check at scale"
  echo
  echo "$(date -u +%Y-%m-%d), $(nproc) cores, build \`$(basename "$(dirname "$bin")")\`: sample body of $agents agents with the"
  echo "extra payrolls AY1, AZ1 and AC1; the month generated once ($(printf '%.0f' "$month") s, $rows SIM rows written), then"
  echo "\`tovrane --check --report ... --check-report ...\` $runs times (embedded engine). Load average"
  echo "during the checks: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine stretches the wall time;"
  echo "the CPU time is the check's own)."
  echo
  printf "%b" "$table"
  echo
  echo "Summary of the last check:"
  echo
  echo '```'
  cat "$work/check.txt"
  echo '```'
} >"$out/CHECK.md"
cat "$out/CHECK.md"
