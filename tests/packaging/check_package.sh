#!/bin/sh
# Installs into a scratch root and validates what a desktop reads; builds the .deb, checks
# its dependencies and lintian's verdict, unpacks it and starts the packaged program under
# Xvfb until its window exists.
#   check_package.sh BUILD_DIR
set -eu
build_dir=$(cd "$1" && pwd)
app_id=org.example.Kestrune
scratch=$(mktemp -d)
trap 'kill "$program" "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
program=""
xvfb=""

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== install"
DESTDIR="$scratch/install" cmake --install "$build_dir" --prefix /usr >/dev/null
share="$scratch/install/usr/share"
for file in "usr/bin/kestrune" \
  "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" \
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
  [ -f "$scratch/install/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$share/applications/$app_id.desktop"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"
grep -q '^Exec=kestrune$' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry must start the program without file arguments"

echo "== package"
(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/kestrune_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in qt6-qpa-plugins xdg-utils libqt6widgets6 libisal2 libc6; do
  echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed"
done
if command -v lintian >/dev/null 2>&1; then
  lintian_out=$(lintian "$deb" 2>&1 | grep -v 'root privileges' || true)
  echo "$lintian_out"
  if echo "$lintian_out" | grep -q '^E:'; then
    fail "lintian reports errors"
  fi
fi

echo "== start the packaged program"
dpkg-deb -x "$deb" "$scratch/root"
display=":$(( ($$ % 400) + 100 ))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$scratch/root/usr/bin/kestrune" &
program=$!
window=$(DISPLAY="$display" timeout 20 xdotool search --sync --name '^Kestrune 1\.0$' | head -n 1)
[ -n "$window" ] || fail "the window did not appear"
class=$(DISPLAY="$display" xprop -id "$window" WM_CLASS)
echo "window $window: $class"
kill -TERM "$program"
wait "$program" || true
program=""
echo "package checks passed"
