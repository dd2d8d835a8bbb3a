#!/bin/sh
# The engine, command and window tests built with clang's AddressSanitizer and
# UndefinedBehaviorSanitizer; any report fails the run.
set -eu
cd "$(dirname "$0")/.."
export CXX=clang++
KESTRUNE_BUILD_DIR=build-sanitize scripts/build.sh -DKESTRUNE_SANITIZE=ON
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-sanitize --output-on-failure --parallel "$(nproc)" \
  -E 'package_checks|reproducible_deb'
