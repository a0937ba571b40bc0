#!/usr/bin/env bash
# The month's benchmark: the whole generation (agents, items, totals) on sample bodies
# of several sizes, embedded and through a private local server, against the
# database's own write limit for exactly the rows each run wrote.
#
#   bench/run.sh [--sizes 1000,10000,50000] [--runs 3] [--out DIR] [--work DIR]
#                [--engines embedded,server,lan,vpn] [--build DIR] [--port 3066] [--forced-writes on|off]
#                [--delay-ms 0.5] [--rate-mbit 0] [--wire-compression auto|on|off] [--append]
#
#   --sizes    agents per sample body (extra payrolls AY1, AZ1 and AC1 each time)
#   --runs     runs per size and engine; the figures are their medians
#   --out      where RESULTS.md, bench.png and the raw figures go (default bench/results)
#   --work     scratch folder for the bodies and the run copies (default /tmp/zantro-bench;
#              its bodies/ and runs/ folders are replaced)
#   --engines  embedded (local path), server (127.0.0.1/PORT:path), and the same server
#              through delay-relay on PORT+1, which holds every TCP chunk a delay each way
#              and passes at most a rate each way (an office network): lan (0.5 ms each
#              way, 100 Mbit/s), vpn (5 ms each way, 20 Mbit/s), relay (--delay-ms and
#              --rate-mbit); any of them
#   --delay-ms the relay profile's delay each way (default 0.5); the delay the relay
#              really added is measured and shown
#   --rate-mbit the relay profile's rate each way in Mbit/s (default 0: no limit)
#   --wire-compression  auto (default: on through the relay, which stands for a server on
#              another machine; off to the server on this machine, as the generator's own
#              default), on or off for every run through a server
#   --build    build folder of the Release build (default build-bench; reused when there)
#   --port     the private server's port (default 3066; state folder /tmp/zantro-fb-bench)
#   --forced-writes  on (default: as a real body) or off (both sides alike: shows what the
#              run costs apart from the synchronous page writes)
#   --append   keep the raw runs of the previous invocation with the same --out and add
#              these (for instance the largest size with fewer runs); the figures cover all
#
# Each run works on a fresh copy of the size's sample body (database and the three
# accounting files) whose forced writes are set back on (gfix -write sync), as a real
# body's are (the sample is created with them off); the write-limit database is
# created with the same page size and forced-writes setting. Wall time, CPU time (user
# + system) and peak memory (maximum resident set, /usr/bin/time) are the tovrane
# process's: through the server, the server's own CPU and memory are not counted. After
# each run, read-floor times the fixed statements that select and count the month's
# agents and `tovrane --check` the month check that follows every run, both straight to
# the database: with the write limit, the least a month can take. Not part of the test suite. Installs by name, when missing, the Debian packages time, gnuplot-nox,
# python3 and firebird3.0-utils.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly ROOT=$PWD

sizes=1000,10000,50000
runs=3
out=$ROOT/bench/results
work=/tmp/zantro-bench
engines=embedded,server,lan,vpn
delay_ms=0.5
rate_mbit=0
compression=auto
build=$ROOT/build-bench
port=3066
forced=on
append=0
readonly EXTRA=AY1,AZ1,AC1 MONTH=JAN

die() {
  echo "bench: $*" >&2
  exit 1
}
usage() {
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
}

while (($#)); do
  case "$1" in
    --sizes) sizes=${2:?}; shift 2 ;;
    --runs) runs=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    --work) work=${2:?}; shift 2 ;;
    --engines) engines=${2:?}; shift 2 ;;
    --build) build=${2:?}; shift 2 ;;
    --port) port=${2:?}; shift 2 ;;
    --forced-writes) forced=${2:?}; shift 2 ;;
    --delay-ms) delay_ms=${2:?}; shift 2 ;;
    --rate-mbit) rate_mbit=${2:?}; shift 2 ;;
    --wire-compression) compression=${2:?}; shift 2 ;;
    --append) append=1; shift ;;
    -h | --help) usage ;;
    *) echo "bench: unknown option $1" >&2; usage ;;
  esac
done
[[ "$sizes" =~ ^[0-9]+(,[0-9]+)*$ ]] || die "--sizes wants numbers separated by commas: '$sizes'"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || die "--runs wants a positive number: '$runs'"
[[ "$engines" =~ ^(embedded|server|relay|lan|vpn)(,(embedded|server|relay|lan|vpn)){0,4}$ ]] ||
  die "--engines wants embedded, server, lan, vpn, relay, or several separated by commas: '$engines'"
[[ "$delay_ms" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "--delay-ms wants a number of milliseconds: '$delay_ms'"
[[ "$rate_mbit" =~ ^[0-9]+(\.[0-9]+)?$ ]] || die "--rate-mbit wants a number of Mbit/s: '$rate_mbit'"
[[ "$compression" == auto || "$compression" == on || "$compression" == off ]] ||
  die "--wire-compression wants auto, on or off: '$compression'"
[[ "$forced" == on || "$forced" == off ]] || die "--forced-writes wants on or off: '$forced'"
[[ "$port" =~ ^[0-9]+$ && "$port" != 3055 ]] || die "--port wants a port number other than the test suite's 3055: '$port'"
mkdir -p "$out" "$work"
out=$(cd "$out" && pwd)
work=$(cd "$work" && pwd)
IFS=, read -r -a size_list <<<"$sizes"
IFS=, read -r -a engine_list <<<"$engines"

# ---- tools (Debian packages, by name) ---------------------------------------------
need_packages=()
[[ -x /usr/bin/time ]] || need_packages+=(time)
command -v gnuplot >/dev/null || need_packages+=(gnuplot-nox)
[[ -x /usr/bin/python3 ]] || need_packages+=(python3)
command -v gfix >/dev/null && command -v fbstat >/dev/null || need_packages+=(firebird3.0-utils)
if ((${#need_packages[@]})); then
  echo "== installing ${need_packages[*]}"
  sudo_cmd=()
  ((EUID == 0)) || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need_packages[@]}" >/dev/null
fi

# ---- the Release build ------------------------------------------------------------
echo "== Release build in $build"
# A build folder that is configured already is reused as it is (say so in the results
# when it is not a Release build).
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZANTRO_TESTS=OFF -DZANTRO_SKIP_DIRS=updater >"$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log" >&2; die "cmake failed"; }
fi
cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" --target tovrane sample-body write-limit read-floor delay-relay >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log" >&2; die "the build failed (log: $work/build.log)"; }
readonly TOVRANE=$build/bin/tovrane SAMPLE=$build/bin/sample-body WRITE_LIMIT=$build/bin/write-limit
readonly READ_FLOOR=$build/bin/read-floor
readonly RELAY=$build/bin/delay-relay relay_port=$((port + 1))

# ---- the private server -------------------------------------------------------------
export ZANTRO_FB_PORT=$port ZANTRO_FB_STATE=/tmp/zantro-fb-bench-$port  # one state folder per port: benchmarks side by side
if [[ -z "${ISC_PASSWORD:-}" ]]; then
  ISC_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
  export ISC_PASSWORD
fi
server_started=0
stop_server() {
  if ((server_started)); then
    "$ROOT/scripts/firebird-server.sh" stop || true
    server_started=0
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM
if [[ "$engines" != embedded ]]; then
  echo "== private Firebird server on 127.0.0.1/$port"
  server_started=1
  "$ROOT/scripts/firebird-server.sh" start
fi

# ---- runs -----------------------------------------------------------------------------
load_at_start=$(cut -d' ' -f1-3 /proc/loadavg)
raw=$out/runs.jsonl
((append)) || : >"$raw"
rm -rf "$work/bodies" "$work/runs"

now_ns() { date +%s%N; }

# Milliseconds per synchronous 8 KiB write on the scratch folder's disk (100 writes):
# what a page write costs when forced writes are on, at this moment.
sync_write_ms() {
  local t0 t1
  t0=$(now_ns)
  dd if=/dev/zero of="$work/sync-probe" bs=8k count=100 oflag=dsync status=none
  t1=$(now_ns)
  rm -f "$work/sync-probe"
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e6 / 100 }'
}

forced_writes_on() {
  local header
  header=$(fbstat -h "$1" 2>/dev/null) || return 1
  [[ "$header" == *"force write"* ]]
}

# through_relay ENGINE: whether the engine reaches the server through delay-relay, and
# its link (delay each way in ms, rate each way in Mbit/s, 0 for none) in LINK.
through_relay() {
  case "$1" in
    lan) link=(0.5 100) ;;
    vpn) link=(5 20) ;;
    relay) link=("$delay_ms" "$rate_mbit") ;;
    *) return 1 ;;
  esac
}

# run_one SIZE ENGINE RUN: one generation and its write limit on a fresh copy.
run_one() {
  local size=$1 engine=$2 run=$3
  local body=$work/bodies/$size dir=$work/runs/$size-$engine-$run
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$body"/*.FDB "$body"/CE1159.100 "$body"/CE1159.220 "$body"/CE1159.240 "$dir"/
  local fdb
  fdb=$(ls "$dir"/*.FDB)
  if [[ "$forced" == on ]]; then
    gfix -write sync "$fdb" -user SYSDBA
    forced_writes_on "$fdb" || die "forced writes are still off on $fdb"
  else
    gfix -write async "$fdb" -user SYSDBA
    ! forced_writes_on "$fdb" || die "forced writes are still on on $fdb"
  fi

  local db=$fdb limit_db=$dir/limit.fdb source_db=$fdb relay_pid= link=() wire=$compression
  if [[ "$engine" != embedded ]]; then
    db=127.0.0.1/$port:$fdb
    source_db=$db
    limit_db=127.0.0.1/$port:$dir/limit.fdb
  fi
  if through_relay "$engine"; then
    # The generation through the relay; the write limit and the floor straight to the
    # server (they measure the database, not the link). The relay stands for a server on
    # another machine: the generator's default compresses the wire there.
    [[ "$wire" != auto ]] || wire=on
    db=127.0.0.1/$relay_port:$fdb
    coproc RELAY_PROC { exec "$RELAY" --listen "$relay_port" --to "127.0.0.1:$port" --delay-ms "${link[0]}" --rate-mbit "${link[1]}" --stats "$dir/relay.json"; }
    relay_pid=$RELAY_PROC_PID
    local ready=
    read -r -t 10 ready <&"${RELAY_PROC[0]}" || true
    [[ "$ready" == ready ]] || die "delay-relay did not start"
  fi
  local args
  eval "args=($(<"$body/args.txt"))"
  args[8]=$db

  local sync_ms
  sync_ms=$(sync_write_ms)
  echo "-- $size agents, $engine, run $run (disk: $sync_ms ms per synchronous page write)"
  local t0 t1 status=0 wire_env=()
  [[ "$wire" == auto ]] || wire_env=(ZANTRO_WIRE_COMPRESSION="$wire")
  t0=$(now_ns)
  env "${wire_env[@]}" /usr/bin/time -f '%M %U %S' -o "$dir/rusage.txt" \
    "$TOVRANE" --headless --report "$dir/report.json" "${args[@]}" >"$dir/stdout.log" 2>"$dir/stderr.log" || status=$?
  t1=$(now_ns)
  if [[ -n "$relay_pid" ]]; then
    kill -TERM "$relay_pid"
    wait "$relay_pid" || true
  fi
  [[ -n "$relay_pid" && -s "$dir/relay.json" ]] || echo '{}' >"$dir/relay.json"
  local wall
  wall=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
  [[ -s "$dir/report.json" ]] || { tail -n 20 "$dir/stderr.log" >&2; die "tovrane wrote no report ($dir)"; }
  ((status == 0)) || echo "   the run stopped (exit $status): see $dir/stderr.log" >&2

  "$WRITE_LIMIT" --source "$source_db" --target "$limit_db" --month "$MONTH" --extra "$EXTRA" >"$dir/limit.json" 2>"$dir/limit.err" ||
    { cat "$dir/limit.err" >&2; die "write-limit failed ($dir)"; }

  # What no change to the rules can save: the fixed statements that select and count the
  # month's agents, and the month check that follows every run (straight to the
  # database, like the write limit).
  "$READ_FLOOR" --database "$source_db" --month "$MONTH" --extra "$EXTRA" >"$dir/floor.json" 2>"$dir/floor.err" ||
    { cat "$dir/floor.err" >&2; die "read-floor failed ($dir)"; }
  local check_args=("${args[@]}") c0 c1
  check_args[8]=$source_db
  c0=$(now_ns)
  "$TOVRANE" --check "${check_args[@]}" >"$dir/check.log" 2>&1 || (($? == 1)) ||
    { cat "$dir/check.log" >&2; die "tovrane --check failed ($dir)"; }
  c1=$(now_ns)
  local check_seconds
  check_seconds=$(awk -v a="$c0" -v b="$c1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')

  local rusage
  rusage=$(tail -n 1 "$dir/rusage.txt")
  /usr/bin/python3 - "$size" "$engine" "$run" "$wall" "$status" "$rusage" "$sync_ms" \
    "$dir/report.json" "$dir/limit.json" "$dir/relay.json" "$dir/floor.json" "$check_seconds" "$wire" "$(cut -d' ' -f1 /proc/loadavg)" >>"$raw" <<'PY'
import json, sys
size, engine, run, wall, status, rusage, sync_ms, report, limit, relay, floor, check, wire, load = sys.argv[1:]
maxrss, user, system = rusage.split()
r = json.load(open(report))
print(json.dumps({"agents": int(size), "engine": engine, "run": int(run), "seconds": float(wall),
                  "exitStatus": int(status), "peakKiB": int(maxrss), "cpuSeconds": float(user) + float(system),
                  "syncWriteMs": float(sync_ms), "wireCompression": wire, "load": float(load),
                  "report": {"outcome": r["outcome"], "tables": r["tables"], "refusals": len(r["refusals"])},
                  "limit": json.load(open(limit)), "relay": json.load(open(relay)),
                  "floor": {"readSeconds": json.load(open(floor))["seconds"], "checkSeconds": float(check)}}))
PY
  awk -v w="$wall" -v s="$size" -v r="$rusage" \
    'BEGIN { split(r, f, " "); printf "   generation %.2f s (%.0f agents/s, CPU %.2f s, peak %.0f MiB)", w, s / w, f[2] + f[3], f[1] / 1024 }'
  /usr/bin/python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(", write limit %.2f s for %d rows" % (d["seconds"], d["rows"]))' "$dir/limit.json"
  # Keep the reports, drop the databases.
  rm -f "$fdb" "$dir/limit.fdb"
}

for size in "${size_list[@]}"; do
  echo "== sample body of $size agents (extra payrolls $EXTRA)"
  mkdir -p "$work/bodies/$size"
  "$SAMPLE" --out "$work/bodies/$size" --agents "$size" --extra "$EXTRA" --month "$MONTH" --force \
    >"$work/bodies/$size/args.txt" 2>"$work/bodies/$size/summary.txt" ||
    { cat "$work/bodies/$size/summary.txt" >&2; die "sample-body failed"; }
  for ((run = 1; run <= runs; run++)); do
    for engine in "${engine_list[@]}"; do
      run_one "$size" "$engine" "$run"
    done
  done
  rm -f "$work/bodies/$size"/*.FDB
done
stop_server

# ---- figures --------------------------------------------------------------------------
echo "== figures"
previous=()
[[ -s "$ROOT/bench/results/previous/runs.jsonl" ]] && previous=(--previous "$ROOT/bench/results/previous/runs.jsonl")
/usr/bin/python3 "$ROOT/bench/summarize.py" --raw "$raw" --out "$out" "${previous[@]}" \
  --machine "$(nproc) cores, load average $load_at_start at the start and $(cut -d' ' -f1-3 /proc/loadavg) at the end, commit $(git -C "$ROOT" rev-parse --short HEAD 2>/dev/null || echo '?')$([[ -z "$(git -C "$ROOT" status --porcelain 2>/dev/null)" ]] || echo ' with local changes')"
(cd "$out" && gnuplot bench.gp)
echo "== $out/RESULTS.md and $out/bench.png"
