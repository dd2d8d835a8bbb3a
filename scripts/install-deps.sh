#!/bin/sh
# Installs the Debian 12 packages that building, running and testing need, if any are
# missing; or, given package names, those. Works as root or through sudo.
#   install-deps.sh [PACKAGE...]
set -eu

packages="$*"
[ -n "$packages" ] || packages="build-essential cmake pkg-config qt6-base-dev libisal-dev libgtest-dev
libbenchmark-dev zlib1g-dev fonts-urw-base35 e2fsprogs util-linux
xvfb xdotool x11-utils desktop-file-utils appstream lintian clang libclang-rt-14-dev
qt6-wayland weston dbus-daemon openbox imagemagick"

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
echo "Installing:$missing"
$as_root apt-get update -q
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -q --no-install-recommends $missing
