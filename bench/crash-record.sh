#!/bin/sh
# What the crash record costs: protect and unprotect of a 10 KB and a 1 GiB file, and one run
# over 10,000 files of 3 KB, with kestrune-cli as it was before the record (BEFORE) and as it
# is (AFTER), side by side in one run, with the fsyncs each makes per change (strace, where
# there is one).
#   bench/crash-record.sh BEFORE AFTER [COUNT] [FOLDER]
# FOLDER (default: a fresh one under /tmp) should be on the file system to measure; the
# records go to a state folder on the same one.
set -eu
before=$1
after=$2
count=${3:-10000}
folder=$(mktemp -d "${4:-/tmp}/kestrune-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT
export XDG_STATE_HOME="$folder/state"
mkdir -p "$XDG_STATE_HOME"

seconds() {
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc
}

# protect then unprotect of one file, ROUNDS times; the mean of one change.
one_file() {
  cli=$1 file=$2 rounds=$3
  i=0
  while [ "$i" -lt "$rounds" ]; do
    echo 5 | "$cli" protect -q --pass-fd 0 "$file"
    echo 5 | "$cli" unprotect -q --yes --pass-fd 0 "$file"
    i=$((i + 1))
  done
}

per_change() {
  cli=$1 file=$2 rounds=$3
  total=$(seconds one_file "$cli" "$file" "$rounds")
  echo "scale=4; $total * 1000 / (2 * $rounds)" | bc
}

fresh_files() {
  rm -rf "$folder/many"
  mkdir "$folder/many"
  i=0
  while [ "$i" -lt "$count" ]; do
    head -c 3072 /dev/urandom >"$folder/many/$i.bin"
    i=$((i + 1))
  done
  sync
}

batch() {
  echo 5 | "$1" protect -q --pass-fd 0 "$folder"/many/*.bin
}

fsyncs_per_change() {
  if ! command -v strace >/dev/null; then
    echo "?"
    return
  fi
  head -c 10240 /dev/urandom >"$folder/counted.bin"
  echo 5 | strace -f -e trace=fsync,fdatasync -o "$folder/strace.txt" \
    "$1" protect -q --pass-fd 0 "$folder/counted.bin"
  grep -c 'sync(' "$folder/strace.txt"
}

head -c 10240 /dev/urandom >"$folder/small.bin"
head -c 1073741824 /dev/urandom >"$folder/large.bin"
sync
for cli in "$before" "$after"; do
  name=$([ "$cli" = "$before" ] && echo before || echo after)
  small=$(per_change "$cli" "$folder/small.bin" 100)
  large=$(per_change "$cli" "$folder/large.bin" 3)
  fresh_files
  many=$(seconds batch "$cli")
  echo "$name: 10 KB ${small} ms, 1 GiB ${large} ms per change;" \
    "$count files of 3 KB in one run ${many} s; fsyncs per protect $(fsyncs_per_change "$cli")"
done
