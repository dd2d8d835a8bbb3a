#!/bin/sh
# Installs the Debian 12 packages of a set, or the packages named, that are missing. Works as
# root or through sudo. While another program installs or updates (a fresh desktop often does
# at start), waits for it to finish, up to KESTRUNE_APT_WAIT seconds (1800).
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
weston dbus-daemon git python3 openbox at-spi2-core python3-pyatspi"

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
# apt_get ARGUMENT...: apt-get, tried again every 5 s while another program holds the package
# manager's lock. apt-get gives up at once on the lock of the package lists and of the
# downloads, whatever its lock timeout says, and before it has changed anything.
apt_get() {
  started=$(date +%s)
  said=""
  while true; do
    # shellcheck disable=SC2086
    # In English whatever the desktop's language: the lock's message is looked for below.
    if $as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=5 "$@" \
      2>"$errors"; then
      cat "$errors" >&2
      return 0
    fi
    if ! grep -q 'Could not get lock' "$errors" ||
      [ $(($(date +%s) - started)) -ge "$wait_limit" ]; then
      cat "$errors" >&2
      return 1
    fi
    if [ -z "$said" ]; then
      echo "Waiting for another program to finish installing or updating (at most" \
        "$((wait_limit / 60)) minutes):" >&2
      grep -m 1 'Could not get lock' "$errors" | sed 's/^.*Could not get lock/  lock/' >&2
      said=yes
    fi
    sleep 5
  done
}

echo "Installing:$missing"
apt_get update
# shellcheck disable=SC2086
apt_get install -y --no-install-recommends $missing
