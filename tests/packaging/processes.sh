# Sourced by the shell tests: whatever a test starts ends with it, whether it passes, fails or
# is interrupted.
#
# Each program is started as a process group of its own (a new session), so that ending the
# group also ends what the program started itself. When ctest's timeout strikes it sends
# SIGKILL to the test and to every process below it, which no trap sees: so nothing may leave
# that tree. A session bus is therefore started here, a child like the others; without one,
# libdbus would autolaunch a daemon that detaches and outlives the test.
#
# A test defines cleanup() for its files; the trap below runs it after the processes are gone.

started_groups=""

# How long a test waits for an event (a socket, a window, a process's end): long enough for a
# machine with every core busy. A wait ends as soon as the event comes.
patience=120

# wait_until COMMAND...: runs COMMAND every 0.1 s until it succeeds (then 0) or $patience
# seconds have passed (then 1).
wait_until() {
  deadline=$(($(date +%s) + patience))
  until "$@"; do
    [ "$(date +%s)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

cleanup() { :; }

# start_group COMMAND...: runs COMMAND in the background as a new process group, whose id
# (also the id of COMMAND's process) is then in $started.
start_group() {
  setsid "$@" &
  started=$!
  started_groups="$started $started_groups"  # the last started is ended first
}

# Whether process $1 runs; a zombie, waiting to be reaped, does not.
process_alive() {
  ps -o stat= -p "$1" 2>/dev/null | grep -qv '^Z'
}
# Whether a process of group $1 runs.
group_alive() {
  ps -e -o pgid=,stat= |
    awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

# end_group ID: ends the program first, so that it can end and reap what it started, then
# whatever is left of its group; SIGKILL after 5 s of SIGTERM. (dash's kill takes no "--": a
# negative id right after the signal names a group.)
end_group() {
  for target in "$1" "-$1"; do
    kill -TERM "$target" 2>/dev/null || true
    for _ in $(seq 50); do
      if [ "$target" = "$1" ]; then process_alive "$1" || break; else group_alive "$1" || break; fi
      sleep 0.1
    done
    kill -KILL "$target" 2>/dev/null || true
  done
  wait "$1" 2>/dev/null || true
  # Its id may be given to another process now.
  started_groups=$(echo " $started_groups " | sed "s/ $1 / /")
}

end_all_groups() {
  for group in $started_groups; do
    end_group "$group"
  done
  started_groups=""
}

# start_session_bus FOLDER: a private session bus with its socket in FOLDER, for the programs
# started after it.
start_session_bus() {
  start_group dbus-daemon --session --nofork --address="unix:path=$1/bus" 2>/dev/null
  wait_until test -S "$1/bus" || { echo "FAIL: the session bus did not start" >&2; exit 1; }
  DBUS_SESSION_BUS_ADDRESS="unix:path=$1/bus"
  export DBUS_SESSION_BUS_ADDRESS
}

trap 'status=$?; end_all_groups; cleanup; exit $status' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
