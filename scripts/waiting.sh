# Sourced by the scripts that drive a program on a display: waiting for it.
#   wait_for SECONDS COMMAND...   repeats COMMAND every tenth of a second until it
#                                 succeeds (status 0) or SECONDS have passed (status 1)
#   ended PID                     whether the process has ended
wait_for() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
ended() { ! kill -0 "$1" 2>/dev/null; }
