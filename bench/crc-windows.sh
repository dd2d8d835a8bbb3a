#!/bin/sh
# The CRC-32 of one cached 1 GiB file, side by side: the Linux build (ISA-L), and under Wine the
# Windows build with ISA-L and with zlib. Run scripts/test-windows.sh first: it makes the Wine
# prefix, ISA-L for Windows and the Windows kestrune-bench.exe (ISA-L) used here.
#   bench/crc-windows.sh [ROUNDS]
set -eu
cd "$(dirname "$0")/.."
rounds="${1:-3}"
tests_dir="${KESTRUNE_WINDOWS_TEST_DIR:-build-windows-tests}"
[ -d "$tests_dir/kestrune" ] ||
  tests_dir="/var/tmp/kestrune-windows-tests-$(printf '%s' "$(pwd)" | cksum | cut -d ' ' -f 1)"
emulator="$tests_dir/run-under-wine"
linux_dir=build-bench-linux
zlib_dir="$tests_dir/bench-zlib"

cmake -S . -B "$linux_dir" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_UI=OFF -DBUILD_TESTING=OFF \
  -DKESTRUNE_CRC_BACKEND=isal >/dev/null
cmake --build "$linux_dir" --target kestrune-bench --parallel 4 >/dev/null
cmake -S . -B "$zlib_dir" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_UI=OFF -DBUILD_TESTING=OFF \
  -DCMAKE_EXE_LINKER_FLAGS="-static -static-libgcc -static-libstdc++" \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DKESTRUNE_CRC_BACKEND=zlib >/dev/null
cmake --build "$zlib_dir" --target kestrune-bench --parallel 4 >/dev/null

file=/var/tmp/kestrune-crc-bench.bin
if [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ne 1073741824 ]; then
  head -c 1073741824 /dev/urandom >"$file"
fi
chmod a+rw "$file"  # the checksum opens its file as the commands do, for writing too
cat "$file" >/dev/null  # in the page cache for every run

seconds() {
  start="$(date +%s.%N)"
  "$@" >/dev/null 2>&1 || true
  end="$(date +%s.%N)"
  echo "$end - $start" | bc
}
# Wine's start-up, measured on its own: it is part of the Windows figures.
"$emulator" wine "$zlib_dir/bench/kestrune-bench.exe" >/dev/null 2>&1 || true
for round in $(seq "$rounds"); do
  linux="$(seconds "$linux_dir/bench/kestrune-bench" crc "$file")"
  isal="$(seconds "$emulator" wine "$tests_dir/kestrune/bench/kestrune-bench.exe" crc "Z:$file")"
  zlib="$(seconds "$emulator" wine "$zlib_dir/bench/kestrune-bench.exe" crc "Z:$file")"
  empty="$(seconds "$emulator" wine "$zlib_dir/bench/kestrune-bench.exe" crc "Z:/dev/null")"
  echo "round $round: Linux ISA-L $linux s, Windows ISA-L $isal s, Windows zlib $zlib s" \
    "(Wine's start-up in each: $empty s)"
done
