#!/usr/bin/env bash
# A private Firebird 3 SuperServer on 127.0.0.1 for the tests that go over TCP.
#
#   scripts/firebird-server.sh start    start it (or say that it runs already) and wait
#                                       until a real login works
#   scripts/firebird-server.sh stop     stop exactly the process that start launched
#   scripts/firebird-server.sh status   exit 0 when it runs, 3 when it does not
#   scripts/firebird-server.sh alias NAME [FILE]
#                                       the database name NAME, as a client sends it,
#                                       opens FILE (an absolute path); without FILE the
#                                       alias goes. The Windows tests name a Windows
#                                       server's own path (C:\ZANTRO\EXE\PADRAO.FDB) this way.
#
# Settings (environment):
#   ISC_PASSWORD      SYSDBA's password; required by start. It goes into a fresh
#                     security database of our own and is never printed or passed on a
#                     command line.
#   ZANTRO_FB_STATE   private state folder (default /tmp/zantro-fb)
#   ZANTRO_FB_PORT    TCP port (default 3055)
#
# The server never touches the system service, /etc/firebird or the system security
# database: the FIREBIRD variable points the server at the state folder, which holds its
# own firebird.conf, databases.conf, plugins.conf, security3.fdb and lock folder
# (FIREBIRD_LOCK). The engine's libraries and messages are reached through links to the
# installed ones. The server runs in the foreground of its own background job, so its
# real process id is known and kept in <state>/server.pid.
#
# A second start while the server runs leaves it running and only checks that the login
# with the current ISC_PASSWORD works (stop, then start, to begin afresh). A stop when
# nothing runs is harmless.
#
# The engine writes its own log to the system's Firebird log file (fixed at build time);
# start prints the lines it added there, with the server's output, when it fails.
#
# Clients connect as 127.0.0.1/<port>:/absolute/path/of/database.fdb.
set -euo pipefail

readonly STATE="${ZANTRO_FB_STATE:-/tmp/zantro-fb}"
readonly PORT="${ZANTRO_FB_PORT:-3055}"
readonly HOST=127.0.0.1
readonly SERVER_BIN=/usr/sbin/firebird
readonly ISQL_BIN=/usr/bin/isql-fb
readonly ENGINE_ROOT=/usr/lib/x86_64-linux-gnu/firebird/3.0
readonly SYSTEM_CONF=/etc/firebird/3.0
readonly SYSTEM_LOG=/var/log/firebird/firebird3.0.log
readonly PID_FILE="$STATE/server.pid"
readonly SERVER_OUT="$STATE/server.out"
readonly PROBE_DB="$STATE/probe.fdb"
readonly START_TIMEOUT=30
readonly STOP_GRACE=10

die() {
  echo "firebird-server: $*" >&2
  exit 1
}
say() { echo "firebird-server: $*"; }

require_tools() {
  [[ -x "$SERVER_BIN" ]] ||
    die "$SERVER_BIN not found: install the Debian packages firebird3.0-server firebird3.0-server-core firebird3.0-utils"
  [[ -x "$ISQL_BIN" ]] || die "$ISQL_BIN not found: install the Debian package firebird3.0-utils"
  [[ -d "$ENGINE_ROOT/plugins" ]] ||
    die "$ENGINE_ROOT/plugins not found: install the Debian package firebird3.0-server-core"
}

require_password() {
  [[ -n "${ISC_PASSWORD:-}" ]] ||
    die "ISC_PASSWORD is not set: export the SYSDBA password the tests use, then run start again"
}

if ! [[ "$PORT" =~ ^[0-9]{1,5}$ ]] || ((PORT < 1 || PORT > 65535)); then
  die "ZANTRO_FB_PORT '$PORT' is not a port number"
fi
[[ "$STATE" == /* ]] || die "ZANTRO_FB_STATE '$STATE' must be an absolute path"

# The pid from the pid file when that process is alive, is our server binary and was
# started for this state folder; empty otherwise.
running_pid() {
  [[ -f "$PID_FILE" ]] || return 0
  local pid state
  pid=$(<"$PID_FILE")
  [[ "$pid" =~ ^[0-9]+$ ]] || return 0
  [[ -r "/proc/$pid/stat" ]] || return 0
  state=$(sed -E 's/^[0-9]+ \(.*\) ([A-Za-z]).*/\1/' "/proc/$pid/stat" 2>/dev/null || true)
  [[ "$state" != Z && "$state" != X && -n "$state" ]] || return 0
  [[ "$(readlink "/proc/$pid/exe" 2>/dev/null || true)" == "$SERVER_BIN" ]] || return 0
  if [[ -r "/proc/$pid/environ" ]]; then
    tr '\0' '\n' <"/proc/$pid/environ" | grep -qxF "FIREBIRD=$STATE" || return 0
  fi
  echo "$pid"
}

port_open() { (exec 3<>"/dev/tcp/$HOST/$PORT") 2>/dev/null; }

# Runs isql-fb as a client of our server (the system's client configuration, as the tests
# use it); the password reaches isql-fb through ISC_PASSWORD, never through its arguments.
client_sql() {
  env -u FIREBIRD -u FIREBIRD_LOCK ISC_USER=SYSDBA ISC_PASSWORD="$ISC_PASSWORD" \
    timeout 20 "$ISQL_BIN" -q -b "$@"
}

# Same, in-process on the state folder's configuration (no server involved).
embedded_sql() {
  env FIREBIRD="$STATE" FIREBIRD_LOCK="$STATE/lock" ISC_USER=SYSDBA \
    timeout 60 "$ISQL_BIN" -q -b "$@"
}

sql_quote() { printf "'%s'" "${1//\'/\'\'}"; }

write_config() {
  mkdir -p "$STATE" || die "cannot create the state folder $STATE"
  [[ -w "$STATE" && -O "$STATE" ]] ||
    die "state folder $STATE belongs to another user or is not writable: choose another with ZANTRO_FB_STATE"
  chmod 0700 "$STATE"
  rm -rf "$STATE/lock"
  mkdir -p "$STATE/lock"
  local item
  for item in intl plugins UDF firebird.msg; do
    ln -sfn "$ENGINE_ROOT/$item" "$STATE/$item"
  done
  if [[ -r "$SYSTEM_CONF/plugins.conf" ]]; then
    cp "$SYSTEM_CONF/plugins.conf" "$STATE/plugins.conf"
  else
    : >"$STATE/plugins.conf"
  fi
  cat >"$STATE/databases.conf" <<EOF
# Written by firebird-server.sh: the private server's aliases.
security.db = $STATE/security3.fdb
{
	RemoteAccess = false
}
EOF
  cat >"$STATE/firebird.conf" <<EOF
# Written by firebird-server.sh: a private SuperServer for the tests, on $HOST:$PORT only.
ServerMode = Super
RemoteBindAddress = $HOST
RemoteServicePort = $PORT
SecurityDatabase = $STATE/security3.fdb
DatabaseAccess = Full
AuthServer = Srp256, Srp
AuthClient = Srp256, Srp
UserManager = Srp
WireCrypt = Enabled
UdfAccess = None
EOF
}

# A fresh security database holding only SYSDBA with the password of ISC_PASSWORD.
create_security_database() {
  rm -f "$STATE/security3.fdb"
  local output
  if ! output=$(embedded_sql 2>&1 <<EOF
create database $(sql_quote "$STATE/security3.fdb");
EOF
  ); then
    die "cannot create the security database $STATE/security3.fdb: $output"
  fi
  if ! output=$(embedded_sql "$STATE/security3.fdb" 2>&1 <<EOF
create user SYSDBA password $(sql_quote "$ISC_PASSWORD") using plugin Srp;
commit;
EOF
  ); then
    die "cannot add SYSDBA to the security database: $output"
  fi
}

# Creates the probe database over TCP (first start) or connects to it (server running):
# proves that the server answers and that the login works.
probe_login() {
  local connect="$HOST/$PORT:$PROBE_DB"
  if [[ "${1:-}" == create ]]; then
    client_sql <<EOF
create database $(sql_quote "$connect") page_size 4096;
select 'probe' from rdb\$database;
EOF
  else
    client_sql "$connect" <<EOF
select 'probe' from rdb\$database;
EOF
  fi
}

show_failure_logs() {
  local log_start=$1
  echo "---- server output ($SERVER_OUT) ----" >&2
  cat "$SERVER_OUT" >&2 2>/dev/null || true
  if [[ -r "$SYSTEM_LOG" ]]; then
    echo "---- lines added to $SYSTEM_LOG ----" >&2
    tail -n "+$((log_start + 1))" "$SYSTEM_LOG" >&2 || true
  fi
}

print_connection_form() {
  say "connect as $HOST/$PORT:/absolute/path/of/database.fdb (user SYSDBA, password from ISC_PASSWORD)"
}

stop_pid() {
  local pid=$1 waited=0
  kill -TERM "$pid" 2>/dev/null || true
  while [[ "$(running_pid)" == "$pid" ]] && ((waited < STOP_GRACE * 10)); do
    sleep 0.1
    waited=$((waited + 1))
  done
  if [[ "$(running_pid)" == "$pid" ]]; then
    say "pid $pid did not end within ${STOP_GRACE}s; killing it"
    kill -KILL "$pid" 2>/dev/null || true
    waited=0
    while [[ "$(running_pid)" == "$pid" ]] && ((waited < 50)); do
      sleep 0.1
      waited=$((waited + 1))
    done
  fi
  [[ "$(running_pid)" != "$pid" ]] || die "pid $pid is still running"
}

cmd_start() {
  require_tools
  require_password
  local pid
  pid=$(running_pid)
  if [[ -n "$pid" ]]; then
    say "already running (pid $pid, state $STATE, port $PORT)"
    local output
    output=$(probe_login 2>&1) ||
      die "the running server refuses the login with the current ISC_PASSWORD (stop, then start, to begin afresh): $output"
    print_connection_form
    return 0
  fi
  if port_open; then
    die "port $PORT on $HOST is in use by another program: choose another with ZANTRO_FB_PORT"
  fi

  write_config
  create_security_database
  rm -f "$PROBE_DB" "$PID_FILE"

  local log_start=0
  [[ -r "$SYSTEM_LOG" ]] && log_start=$(wc -l <"$SYSTEM_LOG")
  (
    export FIREBIRD="$STATE" FIREBIRD_LOCK="$STATE/lock"
    unset ISC_USER ISC_PASSWORD
    cd "$STATE"
    exec "$SERVER_BIN" </dev/null >"$SERVER_OUT" 2>&1
  ) &
  pid=$!
  echo "$pid" >"$PID_FILE"

  local deadline=$((SECONDS + START_TIMEOUT)) output=""
  while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null || [[ -z "$(running_pid)" ]]; then
      rm -f "$PID_FILE"
      show_failure_logs "$log_start"
      die "the server (pid $pid) ended during start"
    fi
    if port_open && output=$(probe_login create 2>&1); then
      say "running (pid $pid, state $STATE, port $PORT)"
      print_connection_form
      return 0
    fi
    sleep 0.5
  done
  show_failure_logs "$log_start"
  [[ -n "$output" ]] && echo "---- last login attempt ----" >&2 && echo "$output" >&2
  stop_pid "$pid" || true
  rm -f "$PID_FILE"
  die "no working login on $HOST/$PORT within ${START_TIMEOUT}s"
}

cmd_stop() {
  local pid
  pid=$(running_pid)
  if [[ -z "$pid" ]]; then
    [[ -f "$PID_FILE" ]] && rm -f "$PID_FILE" && say "removed a stale pid file"
    say "not running"
    return 0
  fi
  stop_pid "$pid"
  rm -f "$PID_FILE"
  say "stopped (pid $pid)"
}

cmd_status() {
  local pid
  pid=$(running_pid)
  if [[ -n "$pid" ]]; then
    if port_open; then
      say "running (pid $pid, state $STATE, port $PORT)"
    else
      say "running (pid $pid, state $STATE) but port $PORT does not accept connections"
    fi
    return 0
  fi
  say "not running"
  return 3
}

# The server reads databases.conf again when it changes (its time, to the second): the
# wait keeps two changes in a row apart.
cmd_alias() {
  local name="${1:?alias: the name is missing}" file="${2:-}" conf="$STATE/databases.conf"
  [[ "$name" != *$'\n'* && "$name" != *=* && "$file" != *$'\n'* ]] || die "alias: a name or file with '=' or a line break"
  [[ -z "$file" || "$file" == /* ]] || die "alias: the file must be an absolute path"
  [[ -f "$conf" && -n "$(running_pid)" ]] || die "alias: no server runs from $STATE: start it first"
  local kept
  kept=$(awk -v key="$name = " 'index($0, key) != 1' "$conf")
  sleep 1
  { printf '%s\n' "$kept"; if [[ -n "$file" ]]; then printf '%s = %s\n' "$name" "$file"; fi; } >"$conf.new"
  mv "$conf.new" "$conf"
  sleep 1
}

case "${1:-}" in
  start) cmd_start ;;
  stop) cmd_stop ;;
  status) cmd_status ;;
  alias) shift; cmd_alias "$@" ;;
  *)
    echo "usage: $0 start|stop|status|alias NAME [FILE]" >&2
    exit 2
    ;;
esac
