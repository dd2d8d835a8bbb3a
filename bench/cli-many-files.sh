#!/bin/sh
# Times kestrune-cli protecting COUNT files of 3 KiB in one run against COUNT runs of one file
# each, side by side in one run, and its peak memory over them.
#   bench/cli-many-files.sh [CLI] [COUNT] [FOLDER]
# FOLDER (default: a fresh one under /tmp) should be on the file system to measure.
set -eu
cli=${1:-build/cli/kestrune-cli}
count=${2:-1000}
folder=$(mktemp -d "${3:-/tmp}/kestrune-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT

fresh_files() {
  rm -f "$folder"/*.bin
  i=0
  while [ "$i" -lt "$count" ]; do
    head -c 3072 /dev/urandom >"$folder/$i.bin"
    i=$((i + 1))
  done
  sync
}

seconds() {
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

one_run() {
  echo 5 | "$cli" protect -q --pass-fd 0 "$folder"/*.bin
}

many_runs() {
  for file in "$folder"/*.bin; do
    echo 5 | "$cli" protect -q --pass-fd 0 "$file"
  done
}

fresh_files
one=$(seconds one_run)
fresh_files
many=$(seconds many_runs)
fresh_files
memory=$(echo 5 | /usr/bin/time -f %M "$cli" protect -q --pass-fd 0 "$folder"/*.bin 2>&1 >/dev/null)
echo "one run of $count files:   $one s"
echo "$count runs of one file:   $many s"
echo "ratio: $(echo "scale=3; $one / $many" | bc)"
echo "peak memory of one run: $memory KiB"
