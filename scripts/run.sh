#!/bin/sh
# Installs what is missing, builds, and starts Kestrune.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec "${KESTRUNE_BUILD_DIR:-build}/ui/kestrune"
