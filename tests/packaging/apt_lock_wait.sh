#!/bin/sh
# scripts/install-deps.sh while a real apt-get holds one of the package manager's locks: first
# the package lists' lock (an apt-get update), then dpkg's frontend lock (an apt-get install).
# Each holder keeps its lock in a hook (APT::Update::Pre-Invoke, DPkg::Pre-Invoke) until
# install-deps.sh has said that it waits and for whom, then lets go: install-deps.sh must then
# go on and install its package. The packages are stand-ins made here, installed from their
# files and purged at the end. A hold lasts a few seconds (60 at most), and ends with the
# test on any exit, so no lock is left behind. Needs root, and apt's package lists reachable
# (install-deps.sh updates them).
#   apt_lock_wait.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/processes.sh"
install_deps="$here/../../scripts/install-deps.sh"
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: needs root (it installs and purges stand-in packages)"
  exit 77
fi
scratch=$(mktemp -d)
stand_ins="kestrune-lock-test-holder kestrune-lock-test-lists kestrune-lock-test-dpkg"

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  exit 1
}

# The stand-ins are purged once no other program holds dpkg's lock, then the files go.
cleanup() {
  for package in $stand_ins; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q installed; then
      wait_until dpkg --purge "$package" >/dev/null 2>&1 || echo "could not purge $package" >&2
    fi
  done
  rm -rf "$scratch"
}

# stand_in NAME: an empty package of that name, in $scratch/NAME.deb.
stand_in() {
  mkdir -p "$scratch/$1/DEBIAN"
  printf '%s\n' "Package: $1" "Version: 1.0" "Architecture: all" \
    "Maintainer: The Kestrune developers <help@kestrune.example.org>" \
    "Description: stand-in for Kestrune's test of install-deps.sh" >"$scratch/$1/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$scratch/$1" "$scratch/$1.deb" >/dev/null
}
for package in $stand_ins; do
  stand_in "$package"
done

# The hook of a holder: it says that it holds its lock, then keeps it until it is told to let
# go, or for 60 s at most.
hook="touch '$scratch/holding'; for i in \$(seq 600); do [ -f '$scratch/let-go' ] && break; sleep 0.1; done"

# held_while LOCK HOLDER-COMMAND...: starts the holder, waits until it holds LOCK, runs
# install-deps.sh on a stand-in meanwhile, lets the holder go once install-deps.sh has said
# that it waits for it, and checks what install-deps.sh said and did.
held_while() {
  lock=$1 package=$2
  shift 2
  rm -f "$scratch/holding" "$scratch/let-go"
  start_group env LC_ALL=C "$@" >"$scratch/holder-$package.log" 2>&1
  holder=$started
  wait_until test -f "$scratch/holding" || fail "the holder of $lock did not start"
  "$install_deps" "$scratch/$package.deb" >"$scratch/install-deps-$package.log" 2>&1 &
  client=$!
  wait_until grep -q '^Waiting for' "$scratch/install-deps-$package.log" ||
    fail "install-deps.sh did not say that it waits for $lock"
  touch "$scratch/let-go"
  status=0
  wait "$client" || status=$?
  [ "$status" -eq 0 ] || fail "install-deps.sh ended with $status after waiting for $lock"
  wait "$holder" || fail "the holder of $lock failed"
  end_group "$holder"
  # Each holder is named once. Another apt-get of this machine may take the lock after the
  # test's holder lets go, and is then named in a line of its own.
  all_said=$(grep '^Waiting for' "$scratch/install-deps-$package.log")
  repeated=$(printf '%s\n' "$all_said" | sort | uniq -d)
  [ -z "$repeated" ] || fail "install-deps.sh said more than once: $repeated"
  said=$(printf '%s\n' "$all_said" | head -n 1)
  case "$said" in
    "Waiting for apt-get (process $holder) to finish installing or updating: it holds $lock "*) ;;
    *) fail "install-deps.sh said \"$said\", not whom it waits for ($holder, $lock)" ;;
  esac
  grep -q '^The other program has finished; going on\.$' "$scratch/install-deps-$package.log" ||
    fail "install-deps.sh did not say that it goes on"
  dpkg-query -W -f='${Status}' "$package" | grep -q 'ok installed' ||
    fail "install-deps.sh did not install $package after waiting for $lock"
  echo "waited for $lock: $said"
}

held_while /var/lib/apt/lists/lock kestrune-lock-test-lists \
  apt-get -q update -o APT::Update::Pre-Invoke::="$hook"
held_while /var/lib/dpkg/lock-frontend kestrune-lock-test-dpkg \
  apt-get -q -y -o DPkg::Pre-Invoke::="$hook" install "$scratch/kestrune-lock-test-holder.deb"
echo "install-deps.sh waits for either lock, says for whom, and goes on"
