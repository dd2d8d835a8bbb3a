#!/bin/sh
# Installs into a scratch root and validates what a desktop reads; builds the .deb, checks
# its dependencies and lintian's verdict, unpacks it and starts the packaged program under
# Xvfb until its window exists, without and with files. Ends every process it starts.
#   check_package.sh BUILD_DIR
set -eu
. "$(dirname "$0")/processes.sh"
build_dir=$(cd "$1" && pwd)
app_id=org.example.Kestrune
scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== install"
DESTDIR="$scratch/install" cmake --install "$build_dir" --prefix /usr >/dev/null
share="$scratch/install/usr/share"
for file in "usr/bin/kestrune" "usr/bin/kestrune-cli" \
  "usr/share/man/man1/kestrune-cli.1.gz" \
  "usr/share/bash-completion/completions/kestrune-cli" \
  "usr/share/applications/$app_id.desktop" \
  "usr/share/metainfo/$app_id.metainfo.xml" \
  "usr/share/kio/servicemenus/kestrune.desktop" \
  "usr/share/nemo/actions/kestrune.nemo_action" \
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
  "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
  "usr/share/icons/hicolor/256x256/apps/$app_id.png"; do
  [ -f "$scratch/install/$file" ] || fail "not installed: $file"
done
desktop-file-validate "$share/applications/$app_id.desktop"
appstreamcli validate --no-net "$share/metainfo/$app_id.metainfo.xml"
grep -qx 'Exec=kestrune %F' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry must hand the program the files it is given"
! grep -q '^MimeType' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry must claim no kind of file: Kestrune is nobody's default program"

# Key files as GLib and KConfig read them: groups, comments, blank lines and key=value only.
check_key_file() {
  awk '/^$/ || /^#/ || /^\[[^][]+\]$/ || /^[A-Za-z0-9-]+(\[[^][]+\])?=/ { next }
       { print FILENAME ":" FNR ": not a key file line: " $0; bad = 1 } END { exit bad }' "$1" ||
    fail "$1 does not parse"
}
# first_group FILE GROUP: the first group of FILE is GROUP, as its reader wants.
first_group() {
  [ "$(sed -n '/^\[/{p;q}' "$1")" = "[$2]" ] || fail "$(basename "$1") must begin with [$2]"
}
# has_line FILE GROUP LINE: LINE is in GROUP of FILE.
has_line() {
  awk -v group="[$2]" -v line="$3" '/^\[/ { in_group = ($0 == group) }
    in_group && $0 == line { found = 1 } END { exit !found }' "$1" ||
    fail "$(basename "$1") lacks \"$3\" in [$2]"
}

servicemenu="$share/kio/servicemenus/kestrune.desktop"
check_key_file "$servicemenu"
# desktop-file-validate knows applications only: what it says of a service's own keys is
# expected, anything else is not.
if desktop-file-validate "$servicemenu" 2>&1 |
  grep -v -e 'but the type is "Service" while this key is only valid for type "Application"' \
    -e '"all/allfiles" which is an invalid MIME type'; then
  fail "desktop-file-validate finds more in the service menu than its Service keys"
fi
first_group "$servicemenu" "Desktop Entry"
for line in 'Type=Service' 'X-KDE-ServiceTypes=KonqPopupMenu/Plugin' \
  'MimeType=application/octet-stream;all/allfiles;' 'X-KDE-Protocols=file' \
  'Actions=openInKestrune;'; do
  has_line "$servicemenu" "Desktop Entry" "$line"
done
has_line "$servicemenu" "Desktop Action openInKestrune" "Exec=kestrune %F"
has_line "$servicemenu" "Desktop Action openInKestrune" "Name=Open in Kestrune"
# Under share/ nothing is a program: KIO runs a system service menu without an execute bit.
[ ! -x "$servicemenu" ] || fail "the service menu is executable"

nemo_action="$share/nemo/actions/kestrune.nemo_action"
check_key_file "$nemo_action"
first_group "$nemo_action" "Nemo Action"
# Files only, as Dolphin offers it: "any" would take folders too.
for line in 'Selection=s' 'Extensions=nodirs;' 'Exec=kestrune %F' 'Name=Open in Kestrune'; do
  has_line "$nemo_action" "Nemo Action" "$line"
done

echo "== package"
(cd "$build_dir" && cpack -G DEB -B "$scratch/package" >/dev/null)
deb=$(ls "$scratch"/package/kestrune_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in qt6-qpa-plugins qt6-wayland xdg-utils libqt6widgets6 libisal2 libc6; do
  echo "$depends" | grep -q "$needed" || fail "Depends lacks $needed"
done
if command -v lintian >/dev/null 2>&1; then
  lintian_out=$(lintian "$deb" 2>&1 | grep -v 'root privileges' || true)
  echo "$lintian_out"
  if echo "$lintian_out" | grep -q '^E:'; then
    fail "lintian reports errors"
  fi
fi
dpkg-deb -c "$deb" | grep -q '^-rw-r--r-- .*/usr/share/kio/servicemenus/kestrune.desktop$' ||
  fail "the packaged service menu is not a plain file"

echo "== start the packaged program"
dpkg-deb -x "$deb" "$scratch/root"
# The terminal front end, from the package: one file protected and checked.
cli="$scratch/root/usr/bin/kestrune-cli"
[ "$("$cli" --version)" = "kestrune-cli (Kestrune) 1.0" ] || fail "kestrune-cli --version"
head -c 3000 /dev/zero >"$scratch/data.bin"
echo 42 | "$cli" protect --checksum --pass-fd 0 "$scratch/data.bin" >/dev/null ||
  fail "kestrune-cli could not protect a file"
"$cli" status "$scratch/data.bin" | grep -q ': protected, checksum matches$' ||
  fail "kestrune-cli status does not see the protected file"
bash -n "$scratch/install/usr/share/bash-completion/completions/kestrune-cli" ||
  fail "the bash completion does not parse"
display=":$(( ($$ % 400) + 100 ))"
start_group Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1
for _ in $(seq 50); do
  DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
start_session_bus "$scratch"
# A private runtime folder, as a desktop session has.
mkdir -m 0700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
# start_packaged CAPTION [FILE...]: the packaged program; $window is its window once it has
# the caption.
start_packaged() {
  caption=$1
  shift
  start_group env DISPLAY="$display" QT_QPA_PLATFORM=xcb "$scratch/root/usr/bin/kestrune" "$@"
  program=$started
  window=$(DISPLAY="$display" timeout 20 xdotool search --sync --name "^$caption\$" | head -n 1)
  [ -n "$window" ] || fail "no window with the caption $caption"
}
start_packaged 'Kestrune 1\.0'
class=$(DISPLAY="$display" xprop -id "$window" WM_CLASS)
echo "window $window: $class"
end_group "$program"
# As the desktop entry and the file managers start it.
touch "$scratch/one.bin" "$scratch/two.bin"
start_packaged 2 "$scratch/one.bin" "$scratch/two.bin"
echo "window $window, started with two files"
end_group "$program"
echo "package checks passed"
