# Sourced by the end-to-end sessions that run inside xvfb-run, with their own
# arguments: source "$QUELT_SESSION_KEYS" "$@" (the program, the work folder).
# `pid` is the program's process, set by the session. Without a window manager
# nobody hands out the focus: each window is given it before its keys are typed.
set -u
quelt=$1 work=$2
unset QT_QPA_PLATFORM

fail() { echo "$1"; ls "$work/dir"; kill "$pid" 2> /dev/null; exit 1; }
# keys TITLE-REGEX KEY...: waits for the newest visible window so named, focuses it, types.
keys() {
  local name=$1 window
  shift
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "$name" | tail -n 1)
  [ -n "$window" ] || fail "no window \"$name\" showed"
  sleep 0.5
  xdotool windowfocus --sync "$window" key --clearmodifiers --delay 150 "$@"
  sleep 1
}
files() { (cd "$work/dir" && ls | tr '\n' '|'); }
# program_ends MESSAGE: waits up to 10 s for the program to end, then for its
# status (returned); fails with MESSAGE when it is still running.
program_ends() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2> /dev/null && fail "$1"
  wait "$pid"
}
