#!/bin/sh
# Installs what is missing (and, as root, checks that doing so waits for another apt-get),
# builds, and runs every test: the normal build (its suite includes the check that two builds
# of one commit make the same .deb), then the programs
# built again as the release builds them (-O3), then the whole suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzz targets, then the engine,
# command and terminal suites cross-built for Windows at the release's -O3 and run under Wine.
#
# Warnings are shown and the builds go on; in CI (CI set, as CI services do, or
# KESTRUNE_WERROR=ON) they are errors, in every one of these builds.
set -eu
cd "$(dirname "$0")/.."
if [ -n "${CI:-}" ] && [ "${CI:-}" != false ]; then
  KESTRUNE_WERROR=ON
fi
KESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}"
export KESTRUNE_WERROR
scripts/install-deps.sh
# install-deps.sh waits for another apt-get's locks (as root only: it installs stand-ins).
if [ "$(id -u)" -eq 0 ]; then
  sh tests/packaging/apt_lock_wait.sh
fi
scripts/build.sh
ctest --test-dir "${KESTRUNE_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)"
scripts/build-release.sh
scripts/sanitize.sh
scripts/fuzz.sh
scripts/test-windows.sh
