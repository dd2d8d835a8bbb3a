#!/bin/sh
# Installs what is missing, builds, and runs every test: the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir "${KESTRUNE_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
scripts/sanitize.sh
scripts/fuzz.sh
