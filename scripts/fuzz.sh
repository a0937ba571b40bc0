#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UBSan
# on, into build-fuzz/) and runs each for a bounded time, failing on any crash, broken
# promise, leak, hang (an input taking over 10 s) or runaway memory (over 512 MB).
#
#   scripts/fuzz.sh [SECONDS]    seconds per target (default 60)
#
# ZANTRO_FUZZ_SEED sets the fuzzer's random seed (default 1, so that a run of the test
# command explores the same inputs each time; 0 lets each run pick its own).
#
# Seeds: fuzz/corpus/<target>/, the real accounting files in ../shared/data/cds/, the
# updater's test fixtures, and the accounting files of a sample body when build/ has the
# sample-body tool. New inputs found go to build-fuzz/corpus/<target>/; a failing input
# is kept as build-fuzz/artifacts/<target>-crash-... (or -leak-, -timeout-, -oom-):
# copy it into fuzz/corpus/<target>/ and it becomes a replay test of the normal build.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
fuzz_seed="${ZANTRO_FUZZ_SEED:-1}"
[[ "$fuzz_seed" =~ ^[0-9]+$ ]] || {
  echo "fuzz.sh: ZANTRO_FUZZ_SEED must be a whole number, not '$fuzz_seed'" >&2
  exit 2
}
[[ "$seconds" =~ ^[0-9]+$ ]] && ((seconds > 0)) || {
  echo "fuzz.sh: SECONDS must be a whole number above 0, not '$seconds'" >&2
  exit 2
}

scripts/setup.sh clang libclang-rt-14-dev

out=build-fuzz
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S fuzz -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$out" --target fuzz_targets -j"$jobs"

# The accounting files of a small sample body, as the generator meets them.
extra_accounting=()
if [[ -x build/bin/sample-body ]]; then
  rm -rf "$out/sample"
  if build/bin/sample-body --out "$out/sample" >/dev/null 2>&1; then
    mkdir -p "$out/sample-seeds"
    cp "$out"/sample/*.100 "$out"/sample/*.220 "$out"/sample/*.240 "$out/sample-seeds/"
    extra_accounting=("$out/sample-seeds")
  fi
  rm -f "$out"/sample/*.FDB
fi

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$out/artifacts" "$out/logs"

status=0
summary=()
while read -r target seeds; do
  [[ -n "$target" ]] || continue
  seed_dirs=()
  for d in $seeds; do [[ -d "$d" ]] && seed_dirs+=("$d"); done
  [[ "$target" == accounting_file ]] && seed_dirs+=("${extra_accounting[@]}")
  mkdir -p "$out/corpus/$target"
  log="$out/logs/$target.log"
  echo "== fuzz_$target for ${seconds}s (seeds: ${seed_dirs[*]})"
  if "$out/bin/fuzz_$target" -max_total_time="$seconds" -rss_limit_mb=512 -timeout=10 -print_final_stats=1 \
    -seed="$fuzz_seed" -artifact_prefix="$out/artifacts/$target-" "$out/corpus/$target" "${seed_dirs[@]}" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
    tail -n 60 "$log"
    echo "fuzz_$target failed; the input is in $out/artifacts/ (log: $log)"
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  corpus=$(find "$out/corpus/$target" -type f | wc -l)
  summary+=("$(printf '%-16s %-7s %12s executions  %6s inputs kept' "$target" "$result" "${runs:-?}" "$corpus")")
done <"$out/seed_folders.txt"

echo "== fuzzing summary (${seconds}s per target)"
printf '%s\n' "${summary[@]}"
exit $status
