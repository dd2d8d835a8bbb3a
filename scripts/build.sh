#!/bin/sh
# Configures and builds into build/ (or $KESTRUNE_BUILD_DIR), with the tests (scripts/run.sh
# may have configured the folder without them). Warnings are shown and the build goes on;
# KESTRUNE_WERROR=ON (CI sets it through scripts/test.sh) or -DKESTRUNE_WERROR=ON among the
# arguments makes them errors. Further arguments go to cmake's configure step.
set -eu
cd "$(dirname "$0")/.."
build_dir="${KESTRUNE_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}" -DBUILD_TESTING=ON "$@"
cmake --build "$build_dir" --parallel "${KESTRUNE_JOBS:-$(nproc)}"
