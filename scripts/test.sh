#!/bin/sh
# Installs what is missing, builds, and runs every test: the normal build, then the whole
# suite again under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets,
# then the engine, command and terminal suites cross-built for Windows and run under Wine.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir "${KESTRUNE_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
scripts/sanitize.sh
scripts/fuzz.sh
scripts/test-windows.sh
