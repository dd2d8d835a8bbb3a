#!/bin/sh
# What the crash record costs: protect and unprotect of a 10 KB and a 1 GiB file, and one run
# over 10,000 files of 3 KB, with kestrune-cli as it was before the record (BEFORE) and as it
# is (AFTER), and any further builds (ALSO, e.g. another branch's), side by side in one run,
# with the fsyncs and fdatasyncs each makes per change (strace, where there is one): a protect
# alone that has to make the state folder, one that finds it there, and the mean over one run
# of 100 files.
#   bench/crash-record.sh BEFORE AFTER [COUNT] [FOLDER] [ALSO...]
# FOLDER (default: a fresh one under /tmp) should be on the file system to measure; the
# records go to a state folder on the same one. The machine should be quiet: `uptime` is
# printed before and after.
set -eu
before=$1
after=$2
count=${3:-10000}
folder=$(mktemp -d "${4:-/tmp}/kestrune-bench-XXXXXX")
shift 2
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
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

# COUNT files of 3 KB in the folder `many`, on disk.
fresh_files() {
  rm -rf "$folder/many"
  mkdir "$folder/many"
  head -c $((3072 * $1)) /dev/urandom | split -a 6 -d -b 3072 - "$folder/many/"
  sync
}

batch() {
  echo 5 | "$1" protect -q --pass-fd 0 "$folder"/many/*
}

# The fsyncs and fdatasyncs of a protect of FILES..., files and folders together.
syncs_of_protect() {
  cli=$1
  shift
  echo 5 | strace -f -e trace=fsync,fdatasync -o "$folder/strace.txt" \
    "$cli" protect -q --pass-fd 0 "$@"
  grep -c 'sync(' "$folder/strace.txt"
}

fsyncs_per_change() {
  if ! command -v strace >/dev/null; then
    echo "?"
    return
  fi
  head -c 10240 /dev/urandom >"$folder/counted.bin"
  rm -rf "$XDG_STATE_HOME/kestrune"
  alone=$(syncs_of_protect "$1" "$folder/counted.bin")
  head -c 10240 /dev/urandom >"$folder/counted.bin"
  mkdir "$XDG_STATE_HOME/kestrune"
  there=$(syncs_of_protect "$1" "$folder/counted.bin")
  rmdir "$XDG_STATE_HOME/kestrune" 2>/dev/null || true  # a run removes it when empty
  fresh_files 100
  in_run=$(syncs_of_protect "$1" "$folder"/many/*)
  echo "$alone alone, $there with the state folder there," \
    "$(echo "scale=2; $in_run / 100" | bc) per change in a run of 100"
}

uptime
head -c 10240 /dev/urandom >"$folder/small.bin"
head -c 1073741824 /dev/urandom >"$folder/large.bin"
sync
name=before
for cli in "$before" "$after" "$@"; do
  small=$(per_change "$cli" "$folder/small.bin" 100)
  large=$(per_change "$cli" "$folder/large.bin" 3)
  fresh_files "$count"
  many=$(seconds batch "$cli")
  echo "$name ($cli): 10 KB ${small} ms, 1 GiB ${large} ms per change;" \
    "$count files of 3 KB in one run ${many} s; fsyncs per protect: $(fsyncs_per_change "$cli")"
  name=after
done
uptime
