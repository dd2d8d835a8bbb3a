#!/bin/sh
# Installs into a scratch root and validates what a desktop and the file managers read (the
# Nautilus extension loaded and run with stand-ins for Nautilus and kestrune); builds the
# .deb, checks its dependencies, lintian's verdict and its version as other commits and tags
# would make it, unpacks it and starts the packaged program under Xvfb until its window
# exists, without and with files. Ends every process it starts.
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
  "usr/share/file-manager/actions/kestrune.desktop" \
  "usr/share/Thunar/sendto/kestrune.desktop" \
  "usr/share/nautilus-python/extensions/kestrune.py" \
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
# Each name quoted whole, so that one with a line break arrives intact; local files only, so that
# the entry is not offered in the Trash.
for line in 'Selection=s' 'Extensions=nodirs;' 'Exec=kestrune %F' 'Name=Open in Kestrune' \
  'Quote=double' 'UriScheme=file'; do
  has_line "$nemo_action" "Nemo Action" "$line"
done

# PCManFM-Qt and caja-actions: an action of one profile, for one local file that is no folder.
fm_action="$share/file-manager/actions/kestrune.desktop"
check_key_file "$fm_action"
# Type=Action and its keys are what desktop-file-validate, knowing applications only, refuses.
if desktop-file-validate "$fm_action" 2>&1 |
  grep -v -e 'value "Action" for key "Type" in group "Desktop Entry" is not a registered type' \
    -e 'file contains key "Tooltip" in group "Desktop Entry", but keys extending' \
    -e 'file contains key "Profiles" in group "Desktop Entry", but keys extending'; then
  fail "desktop-file-validate finds more in the FileManager-Actions profile than its own keys"
fi
first_group "$fm_action" "Desktop Entry"
for line in 'Type=Action' 'Name=Open in Kestrune' 'Profiles=one_file;'; do
  has_line "$fm_action" "Desktop Entry" "$line"
done
for line in 'Exec=kestrune %F' 'MimeTypes=all/allfiles;' 'Schemes=file;' 'SelectionCount==1'; do
  has_line "$fm_action" "X-Action-Profile one_file" "$line"
done

# Nemo, caja-actions and PCManFM-Qt read these with GLib's key file parser: read back as they
# read them, where GLib's Python binding is found.
glib_python=""
for candidate in python3 /usr/bin/python3; do
  if "$candidate" -c 'from gi.repository import GLib' 2>/dev/null; then
    glib_python=$candidate
    break
  fi
done
if [ -n "$glib_python" ]; then
  "$glib_python" - "$nemo_action" "$fm_action" <<'EOF' || fail "GLib reads the actions otherwise"
import sys
from gi.repository import GLib

def read(path):
    keys = GLib.KeyFile()
    keys.load_from_file(path, GLib.KeyFileFlags.NONE)
    return keys

def expect(what, found, wanted):
    if found != wanted:
        sys.exit("%s: %r, not %r" % (what, found, wanted))

nemo = read(sys.argv[1])
expect("Nemo's first group", nemo.get_start_group(), "Nemo Action")
for key, wanted in [("Exec", "kestrune %F"), ("Selection", "s"), ("Quote", "double"),
                    ("UriScheme", "file")]:
    expect("Nemo's " + key, nemo.get_string("Nemo Action", key), wanted)
for key, wanted in [("Extensions", ["nodirs"]), ("Dependencies", ["kestrune"])]:
    expect("Nemo's " + key, nemo.get_string_list("Nemo Action", key), wanted)

actions = read(sys.argv[2])
expect("the profiles", actions.get_string_list("Desktop Entry", "Profiles"), ["one_file"])
profile = "X-Action-Profile one_file"
expect("the profile's Exec", actions.get_string(profile, "Exec"), "kestrune %F")
expect("the profile's kinds", actions.get_string_list(profile, "MimeTypes"), ["all/allfiles"])
expect("the profile's schemes", actions.get_string_list(profile, "Schemes"), ["file"])
expect("the profile's count", actions.get_string(profile, "SelectionCount"), "=1")
EOF
else
  echo "GLib's Python binding not found: the actions are checked line by line only"
fi

# The README's undo of "Open With Other Application", run on a mimeapps.list as the file
# managers leave it: Kestrune gone from every list, lists left empty gone, the rest kept.
undo=$(sed -n 's/^\(sed -i .*\) ~\/\.config\/mimeapps\.list$/\1/p' "$(dirname "$0")/../../README.md")
[ -n "$undo" ] || fail "the README's undo of Open With is not found"
mimeapps="$scratch/mimeapps.list"
cat >"$mimeapps" <<'EOF'
[Default Applications]
text/plain=org.example.Kestrune.desktop
application/pdf=org.example.Kestrune.desktop;
image/png=org.gnome.eog.desktop;org.example.Kestrune.desktop;

[Added Associations]
text/plain=org.example.Kestrune.desktop;
application/pdf=org.gnome.Evince.desktop;org.example.Kestrune.desktop;
# text/html=
EOF
eval "$undo \"\$mimeapps\""
cat >"$scratch/mimeapps.expected" <<'EOF'
[Default Applications]
image/png=org.gnome.eog.desktop;

[Added Associations]
application/pdf=org.gnome.Evince.desktop;
# text/html=
EOF
diff "$scratch/mimeapps.expected" "$mimeapps" ||
  fail "the README's undo of Open With leaves another file"

# Thunar's Send To: an application entry, valid as such, outside share/applications.
sendto="$share/Thunar/sendto/kestrune.desktop"
desktop-file-validate "$sendto"
first_group "$sendto" "Desktop Entry"
for line in 'Type=Application' 'Name=Open in Kestrune' 'Exec=kestrune %F'; do
  has_line "$sendto" "Desktop Entry" "$line"
done
# Thunar matches a Send To entry's types exactly: any one named would hide it for the others.
! grep -q '^MimeType' "$sendto" || fail "the Send To entry must name no kind of file"
# The only entry that menus and "Open With" list is the program's own, which claims no type.
[ "$(ls "$share/applications")" = "$app_id.desktop" ] ||
  fail "share/applications holds more than the program's entry: $(ls "$share/applications")"

# Nautilus: the extension as nautilus-python loads it, its item run for awkward names.
python3 "$(dirname "$0")/nautilus_extension.py" \
  "$share/nautilus-python/extensions/kestrune.py" "$scratch/nautilus" ||
  fail "the Nautilus extension"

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
dpkg-deb -f "$deb" Suggests | grep -q python3-nautilus ||
  fail "Suggests lacks python3-nautilus, which loads the Nautilus extension"
for file in kio/servicemenus/kestrune.desktop nemo/actions/kestrune.nemo_action \
  file-manager/actions/kestrune.desktop Thunar/sendto/kestrune.desktop \
  nautilus-python/extensions/kestrune.py; do
  dpkg-deb -c "$deb" | grep -q "^-rw-r--r-- .*/usr/share/$file\$" ||
    fail "the packaged $file is not a plain file"
done

echo "== version"
# package_version [VAR=VALUE...]: the Version of a package made now, with git seeing the
# sources through the environment given.
package_version() {
  rm -rf "$scratch/versioned"
  (cd "$build_dir" && env "$@" cpack -G DEB -B "$scratch/versioned" >/dev/null)
  dpkg-deb -f "$scratch"/versioned/kestrune_*.deb Version
}
version=$(dpkg-deb -f "$deb" Version)
echo "Version: $version"
source_dir=$(sed -n 's/^kestrune_SOURCE_DIR:STATIC=//p' "$build_dir/CMakeCache.txt")
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" != "$source_dir" ]; then
  [ "$version" = 1.0 ] || fail "built outside git, the package is not version 1.0: $version"
else
  head=$(git -C "$source_dir" rev-parse HEAD)
  if git -C "$source_dir" describe --tags --exact-match --match 'v[0-9]*' >/dev/null 2>&1; then
    [ "$version" = 1.0 ] || fail "a release's package is not version 1.0: $version"
  else
    echo "$version" | grep -Eqx "1\.0[~+]git[0-9]{8}\.[0-9]{6}\.$(git -C "$source_dir" rev-parse --short=7 HEAD)" ||
      fail "a build of an untagged commit does not say so: $version"
  fi
  # The same sources seen as other commits of a repository of their own.
  history="$scratch/history.git"
  git clone -q --bare --shared "$source_dir" "$history"
  seen_at() { # seen_at COMMIT: the package's version with HEAD at COMMIT
    git --git-dir="$history" update-ref --no-deref HEAD "$1"
    package_version GIT_DIR="$history" GIT_WORK_TREE="$source_dir"
  }
  git --git-dir="$history" tag | xargs -r git --git-dir="$history" tag -d >/dev/null
  new=$(seen_at "$head")
  # The latest commit made a second or more before HEAD: its build is an older one.
  before=$(git -C "$source_dir" rev-list -1 \
    --before=@$(($(git -C "$source_dir" log -1 --format=%ct HEAD) - 1)) HEAD)
  if [ -n "$before" ]; then
    old=$(seen_at "$before")
    echo "built from $before: $old; from HEAD: $new"
    dpkg --compare-versions "$new" gt "$old" ||
      fail "a later build ($new) would not replace an earlier one ($old)"
    dpkg --compare-versions "$new" lt 1.0 ||
      fail "a build before 1.0 is released ($new) would keep the release from replacing it"
  fi
  # Once the release is tagged, later commits' builds follow it.
  if [ -n "$before" ]; then
    git --git-dir="$history" tag v1.0 "$before"
    after_release=$(seen_at "$head")
    echo "with v1.0 at $before, built from HEAD: $after_release"
    dpkg --compare-versions "$after_release" gt 1.0 ||
      fail "a build after the release ($after_release) would not replace it"
    git --git-dir="$history" tag -d v1.0 >/dev/null
  fi
  git --git-dir="$history" tag v1.0 "$head"
  [ "$(seen_at "$head")" = 1.0 ] || fail "a commit tagged v1.0 does not make version 1.0"
  git --git-dir="$history" tag -d v1.0 >/dev/null
  git --git-dir="$history" tag kestrune-notes "$head"
  [ "$(seen_at "$head")" != 1.0 ] || fail "a tag that names no release makes a release"
fi
outside=$(package_version GIT_DIR="$scratch/no-repository" GIT_CEILING_DIRECTORIES=/)
[ "$outside" = 1.0 ] || fail "built outside git, the package is not version 1.0: $outside"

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
# shellcheck disable=SC2016
wait_until sh -c 'DISPLAY="$1" xdotool getdisplaygeometry >/dev/null 2>&1' sh "$display" ||
  fail "Xvfb did not start"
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
  window=$(DISPLAY="$display" timeout "$patience" xdotool search --sync --name "^$caption\$" | head -n 1)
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
