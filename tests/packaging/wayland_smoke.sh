#!/bin/sh
# Starts the built program on Wayland, on a headless weston of its own, and checks that its
# window maps with the product caption, that Qt had nothing to say about its platform plugin
# and that the program ends on SIGTERM (by that signal, not a crash) before weston is stopped.
# The client's own protocol log (WAYLAND_DEBUG=1) shows what it asked for and what the
# compositor answered. Ends every process it starts.
#   wayland_smoke.sh BUILD_DIR
set -eu
. "$(dirname "$0")/processes.sh"
program_path="$(cd "$1" && pwd)/ui/kestrune"
scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch/weston.log" "$scratch/program.log"; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -n 40 "$log" >&2; }
  done
  exit 1
}

# Weston, Qt and the bus find each other here, and nobody else's socket.
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
unset DISPLAY WAYLAND_SOCKET
socket="kestrune-test-$$"

# kiosk-shell and no input method: weston then runs no clients of its own, which could outlive
# it when it is stopped.
printf '[input-method]\npath=\n' >"$scratch/weston.ini"
start_group weston --backend=headless-backend.so --shell=kiosk-shell.so --socket="$socket" \
  --config="$scratch/weston.ini" --idle-time=0 --log="$scratch/weston.log"
wait_until test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not open its socket"
start_session_bus "$scratch"

start_group env WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 \
  "$program_path" >"$scratch/program.log" 2>&1
program=$started

# The toplevel that got the caption, its surface, and the compositor putting that surface on
# its output: then the window is mapped.
log="$scratch/program.log"
mapped=""
deadline=$(($(date +%s) + patience))
while [ "$(date +%s)" -lt "$deadline" ]; do
  toplevel=$(sed -n 's/.* -> \(xdg_toplevel@[0-9]*\)\.set_title("Kestrune 1\.0")$/\1/p' "$log" |
    head -n 1)
  if [ -n "$toplevel" ]; then
    xdg_surface=$(sed -n "s/.* -> \(xdg_surface@[0-9]*\)\.get_toplevel(new id $toplevel)$/\1/p" \
      "$log" | head -n 1)
    surface=$(sed -n \
      "s/.* -> xdg_wm_base@[0-9]*\.get_xdg_surface(new id $xdg_surface, \(wl_surface@[0-9]*\))$/\1/p" \
      "$log" | head -n 1)
    if [ -n "$surface" ] && grep -q " -> $xdg_surface\.ack_configure(" "$log" &&
      grep -q " -> $surface\.attach(wl_buffer@" "$log" &&
      grep -q "[0-9]\] $surface\.enter(wl_output@" "$log"; then
      mapped=yes
      break
    fi
  fi
  process_alive "$program" || fail "the program ended by itself"
  sleep 0.1
done
[ -n "$mapped" ] || fail "no window with the caption Kestrune 1.0 was mapped"
echo "mapped: $toplevel of $surface, caption Kestrune 1.0"

# Anything Qt says is on lines of its own, not the protocol log's "[time] object.request".
if grep -v -e '^\[ *[0-9.]*\] ' "$log" | grep -i -e 'qt\.qpa' -e 'platform plugin' -e 'wayland'; then
  fail "Qt warned about its platform"
fi

kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 143 ] || fail "the program ended with status $status, not by SIGTERM"
end_group "$program"
echo "wayland smoke test passed"
