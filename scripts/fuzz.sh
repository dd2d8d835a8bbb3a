#!/bin/sh
# Builds the libFuzzer targets with clang, replays the seed corpus in fuzz/corpus, then fuzzes
# each target for KESTRUNE_FUZZ_SECONDS (30 by default). Any crash fails the run and leaves
# its input in build-fuzz/.
set -eu
cd "$(dirname "$0")/.."
export CXX=clang++
KESTRUNE_BUILD_DIR=build-fuzz scripts/build.sh -DKESTRUNE_FUZZ=ON -DKESTRUNE_UI=OFF \
  -DBUILD_TESTING=OFF
seconds="${KESTRUNE_FUZZ_SECONDS:-30}"
for target in pass_parser checksum_file scrambler; do
  binary="build-fuzz/fuzz/fuzz_$target"
  corpus="fuzz/corpus/$target"
  work="build-fuzz/corpus-$target"
  mkdir -p "$work"
  echo "== $target: replaying $corpus"
  "$binary" -runs=0 "$corpus"
  echo "== $target: fuzzing for $seconds s"
  if ! (cd build-fuzz && "../$binary" -max_total_time="$seconds" -print_final_stats=1 \
    "../$work" "../$corpus" >"../$work.log" 2>&1); then
    tail -n 60 "$work.log"
    echo "fuzz_$target failed" >&2
    exit 1
  fi
  tail -n 12 "$work.log"
done
echo "fuzzing found nothing"
