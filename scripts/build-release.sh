#!/bin/sh
# Builds the Linux programs (the window, kestrune-cli, kestrune-bench, the package's files) as
# the release builds them, CMAKE_BUILD_TYPE=Release (-O3), into build-release/ (or
# $KESTRUNE_RELEASE_DIR), without the tests: GCC warns at -O3 of what -O2 lets pass, so CI
# builds this too, warnings as errors when KESTRUNE_WERROR=ON. The tests run on the normal
# build (scripts/build.sh); this one is only compiled.
set -eu
cd "$(dirname "$0")/.."
build_dir="${KESTRUNE_RELEASE_DIR:-build-release}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}" -DBUILD_TESTING=OFF "$@"
cmake --build "$build_dir" --parallel "${KESTRUNE_JOBS:-$(nproc)}"
echo "The Linux programs build at -O3 (Release) in $build_dir"
