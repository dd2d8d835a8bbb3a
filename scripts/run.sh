#!/bin/sh
# Installs what building and running Kestrune needs, if missing, builds the two programs
# alone and starts Kestrune: on a fresh machine the window is up after one build of the
# programs, without the tests' packages and targets.
#
# It builds in build/ (or $KESTRUNE_BUILD_DIR), as scripts/build.sh does and with the same
# settings, so that a later scripts/test.sh compiles only what the tests add. A build folder
# it configures first has the tests switched off (scripts/build.sh switches them on again); one
# configured before keeps them as they are. Warnings are shown, never fatal, unless
# KESTRUNE_WERROR=ON asks for it.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
build_dir="${KESTRUNE_BUILD_DIR:-build}"
testing=""
[ -f "$build_dir/CMakeCache.txt" ] || testing="-DBUILD_TESTING=OFF"
# shellcheck disable=SC2086
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}" $testing
cmake --build "$build_dir" --parallel "${KESTRUNE_JOBS:-$(nproc)}" --target kestrune kestrune-cli
exec "$build_dir/ui/kestrune"
