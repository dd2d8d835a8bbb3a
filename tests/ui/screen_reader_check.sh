#!/bin/sh
# The window as a screen reader meets it on a desktop: Xvfb, a window manager where openbox is
# installed, a session bus and the accessibility bus, and screen_reader_check.py reading the
# window through AT-SPI. Skipped (77) where python3-pyatspi, at-spi2-core, Xvfb or xdotool is
# missing.
#   screen_reader_check.sh KESTRUNE
set -eu
here=$(dirname "$0")
. "$here/../packaging/processes.sh"
kestrune=$1
launcher=/usr/libexec/at-spi-bus-launcher
python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [ -z "$python" ] || [ ! -x "$launcher" ] || ! command -v Xvfb >/dev/null ||
  ! command -v xdotool >/dev/null; then
  echo "SKIP: needs python3-pyatspi, at-spi2-core, xvfb and xdotool"
  exit 77
fi
scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }

display=":$(( ($$ % 400) + 500 ))"
start_group Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1
for _ in $(seq 100); do
  DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY=$display
export DISPLAY
if command -v openbox >/dev/null; then
  start_group openbox --sm-disable >/dev/null 2>&1
fi
start_session_bus "$scratch"
start_group "$launcher" --launch-immediately >/dev/null 2>&1
head -c 5000 /dev/urandom >"$scratch/film ł.bin"
HOME=$scratch QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  "$python" "$here/screen_reader_check.py" "$kestrune" "$scratch/film ł.bin"
