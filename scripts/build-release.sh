#!/bin/sh
# Builds the Linux programs (the window, kestrune-cli, kestrune-bench, the package's files) as
# the release builds them, CMAKE_BUILD_TYPE=Release (-O3), into build-release/ (or
# $KESTRUNE_RELEASE_DIR), without the tests: GCC warns at -O3 of what -O2 lets pass, so CI
# builds this too, warnings as errors when KESTRUNE_WERROR=ON. The tests run on the normal
# build (scripts/build.sh, which this one is with other settings); this one is only compiled.
set -eu
cd "$(dirname "$0")/.."
build_dir="${KESTRUNE_RELEASE_DIR:-build-release}"
KESTRUNE_BUILD_DIR="$build_dir" scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@"
echo "The Linux programs build at -O3 (Release) in $build_dir"
