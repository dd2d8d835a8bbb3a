#!/bin/sh
# Two builds of one commit give the same .deb, byte for byte: the commit is cloned twice, into
# folders of different paths, each clone is built (the programs and the package's files, no
# tests) and packed with cpack, the second with the clock a day and a half ahead (faketime),
# another time zone and another umask for the build, and the two packages are compared with
# cmp. SOURCE_DATE_EPOCH is not
# set: the build takes the commit's time itself. Where they differ, diffoscope (when
# installed) shows how.
#   reproducible_deb.sh SOURCE_DIR
set -eu
. "$(dirname "$0")/processes.sh"
source_dir=$(cd "$1" && pwd)
if ! commit=$(git -C "$source_dir" rev-parse --verify -q HEAD); then
  echo "SKIP: $source_dir is not a git checkout"
  exit 77
fi
libfaketime=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[ -f "$libfaketime" ] || { echo "SKIP: faketime is not installed"; exit 77; }
scratch=$(mktemp -d)
cleanup() { rm -rf "$scratch"; }
unset SOURCE_DATE_EPOCH
jobs="${KESTRUNE_JOBS:-4}"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# build CLONE_DIR: clones the commit into CLONE_DIR, builds and packs it in CLONE_DIR/build;
# the package is then CLONE_DIR/build/kestrune_*.deb.
build() {
  git clone -q --no-checkout "$source_dir" "$1"
  git -C "$1" checkout -q --detach "$commit"
  cmake -S "$1" -B "$1/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
    >"$1.log" 2>&1 || { cat "$1.log" >&2; fail "configuring $1"; }
  cmake --build "$1/build" --parallel "$jobs" >>"$1.log" 2>&1 ||
    { tail -n 40 "$1.log" >&2; fail "building $1"; }
  # The archive's own members (debian-binary, control.tar.gz, data.tar.gz) take their modes
  # from the umask that cpack runs with: Debian's usual one, as the README's command has it.
  (cd "$1/build" && umask 022 && cpack -G DEB) >>"$1.log" 2>&1 ||
    { tail -n 40 "$1.log" >&2; fail "packing $1"; }
}

build "$scratch/one/kestrune"
# The second build: another path, another time, another umask and time zone.
(
  umask 002
  export TZ=America/New_York
  export FAKETIME=+36h LD_PRELOAD="$libfaketime"
  build "$scratch/second-build-at-a-longer-path/kestrune"
)
one=$(ls "$scratch"/one/kestrune/build/kestrune_*.deb)
two=$(ls "$scratch"/second-build-at-a-longer-path/kestrune/build/kestrune_*.deb)
echo "$(sha256sum "$one" | cut -d ' ' -f 1)  $(basename "$one") (first build)"
echo "$(sha256sum "$two" | cut -d ' ' -f 1)  $(basename "$two") (second build)"
if ! cmp "$one" "$two"; then
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$one" "$two" | head -n 200 >&2 || true
  fi
  fail "two builds of $commit made different packages"
fi
echo "two builds of $commit made the same package"
