#!/bin/sh
# Installs the Debian 12 packages of a set, or the packages named, that are missing. Works as
# root or through sudo. While another program installs or updates (a fresh desktop often does
# at start), says whom it waits for and waits for it to finish, up to KESTRUNE_APT_WAIT
# seconds (1800).
#   install-deps.sh [run | all | PACKAGE...]
#     run  what building and running the two programs needs
#     all  that and what the tests need (the default)
set -eu

# Building and running kestrune and kestrune-cli; the platform plugin for Wayland and what
# "Goto" opens a folder with are loaded at run time, and the window's font is Nimbus Sans;
# the translation tools build the window's translations, and Qt's own and the C library's
# translations are loaded for the desktop's language.
run_set="build-essential cmake pkg-config qt6-base-dev qt6-wayland libisal-dev xdg-utils
fonts-urw-base35 qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
libc-l10n"
all_set="$run_set libgtest-dev libbenchmark-dev zlib1g-dev e2fsprogs util-linux
xvfb xdotool x11-utils desktop-file-utils appstream lintian clang libclang-rt-14-dev
weston dbus-daemon git python3 openbox at-spi2-core python3-pyatspi faketime
diffoscope-minimal"

case "${1:-all}" in
  run) packages=$run_set ;;
  all) packages=$all_set ;;
  *) packages="$*" ;;
esac

missing=""
for package in $packages; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    missing="$missing $package"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "These packages are missing and neither root nor sudo is available:$missing" >&2
  exit 1
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
wait_limit=${KESTRUNE_APT_WAIT:-1800}
# Whether apt-get's errors (in $errors) say that another program holds one of the package
# manager's locks: dpkg's (its frontend lock, or the lock of its folder), that of the package
# lists (apt-get update), or that of the downloads. apt-get gives up on each before it has
# changed anything.
lock_held() {
  grep -q -e 'Could not get lock' -e 'Unable to acquire the dpkg frontend lock' \
    -e 'Unable to lock the administration directory' -e 'Unable to lock directory' "$errors"
}
# Whom it waits for, as apt-get names the holder of the lock: "apt-get (process 1234) to finish
# installing or updating: it holds /var/lib/dpkg/lock-frontend", or "another program ..." when
# apt-get could not tell.
lock_holder() {
  sed -n 's/^.*Could not get lock \(.*\)\. It is held by process \([0-9]*\) (\(.*\)).*$/\3 (process \2) to finish installing or updating: it holds \1/p
          s/^.*Could not get lock \([^ ]*\)\. It is held by process \([0-9]*\)$/process \2 to finish installing or updating: it holds \1/p' \
    "$errors" | head -n 1 | grep . || echo "another program to finish installing or updating"
}
# apt_get ARGUMENT...: apt-get, tried again every 2 s while another program holds one of the
# package manager's locks, for at most $wait_limit seconds. It says once whom it waits for
# (again if another program takes the lock meanwhile).
apt_get() {
  started=$(date +%s)
  said=""
  while true; do
    # In English whatever the desktop's language: the lock's messages are looked for below.
    # shellcheck disable=SC2086
    if $as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -q "$@" 2>"$errors"; then
      cat "$errors" >&2
      [ -z "$said" ] || echo "The other program has finished; going on." >&2
      return 0
    fi
    if ! lock_held || [ $(($(date +%s) - started)) -ge "$wait_limit" ]; then
      cat "$errors" >&2
      return 1
    fi
    holder=$(lock_holder)
    if [ "$holder" != "$said" ]; then
      echo "Waiting for $holder (at most $((wait_limit / 60)) minutes)..." >&2
      said=$holder
    fi
    sleep 2
  done
}

echo "Installing:$missing"
apt_get update
# shellcheck disable=SC2086
apt_get install -y --no-install-recommends $missing
