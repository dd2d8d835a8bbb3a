#!/bin/sh
# Configures and builds into build/ (or $KESTRUNE_BUILD_DIR), warnings as errors, with the
# tests (scripts/run.sh may have configured the folder without them).
set -eu
cd "$(dirname "$0")/.."
build_dir="${KESTRUNE_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRUNE_WERROR=ON \
  -DBUILD_TESTING=ON "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
