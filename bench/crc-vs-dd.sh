#!/bin/sh
# Times `kestrune-bench crc FILE` against `dd if=FILE of=/dev/null bs=1M`, taking turns, first
# with the file in the page cache, then (as root) with the cache dropped before each run.
# Prints the median of each and the ratio crc/dd.
#   bench/crc-vs-dd.sh FILE [RUNS]      RUNS defaults to 9
#   KESTRUNE_BENCH=path/to/kestrune-bench overrides build/bench/kestrune-bench.
set -eu
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 FILE [RUNS]" >&2
  exit 2
fi
file=$1
runs=${2:-9}
bench=${KESTRUNE_BENCH:-$(dirname "$0")/../build/bench/kestrune-bench}
[ -f "$file" ] || { echo "no such file: $file" >&2; exit 2; }
[ -x "$bench" ] || { echo "no kestrune-bench at $bench (set KESTRUNE_BENCH)" >&2; exit 2; }

now_ns() { date +%s%N; }

# Nanoseconds one run of the command takes; its output is dropped.
time_ns() {
  start=$(now_ns)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  echo $(($(now_ns) - start))
}

drop_cache() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One line: the medians of dd and crc in ms and their ratio, over `runs` turns of each.
compare() {
  mode=$1
  dd_times=$(mktemp)
  crc_times=$(mktemp)
  i=0
  while [ "$i" -lt "$runs" ]; do
    [ "$mode" = cold ] && drop_cache
    time_ns dd if="$file" of=/dev/null bs=1M >>"$dd_times"
    [ "$mode" = cold ] && drop_cache
    time_ns "$bench" crc "$file" >>"$crc_times"
    i=$((i + 1))
  done
  dd_ns=$(median <"$dd_times")
  crc_ns=$(median <"$crc_times")
  rm -f "$dd_times" "$crc_times"
  awk -v m="$mode" -v d="$dd_ns" -v c="$crc_ns" -v n="$runs" 'BEGIN {
    printf "%-6s dd %8.1f ms   crc %8.1f ms   crc/dd %.3f   (median of %d)\n",
           m, d / 1e6, c / 1e6, c / d, n }'
}

echo "$(basename "$file"): $(wc -c <"$file") bytes"
cat "$file" >/dev/null  # into the cache
compare cached
if [ "$(id -u)" -eq 0 ]; then
  compare cold
else
  echo "cold   skipped: dropping the page cache needs root"
fi
