#!/bin/sh
# Cross-builds the engine, the commands, their tests and kestrune-bench for 64-bit Windows with
# mingw-w64, into build-windows-tests/ (or $KESTRUNE_WINDOWS_TEST_DIR), and runs the tests under
# Wine in a Wine prefix of that folder. The window is not built (KESTRUNE_UI=OFF). They are
# built as the release builds them (Release, -O3), where GCC warns of more than at -O2;
# warnings are errors when KESTRUNE_WERROR=ON (CI). Installs what is missing (apt, as root or
# through sudo).
set -eu
cd "$(dirname "$0")/.."
source_dir="$(pwd)"
build_dir="${KESTRUNE_WINDOWS_TEST_DIR:-build-windows-tests}"
# As root, Wine runs as nobody (below), who must reach the build folder: a checkout in a
# private folder (root's home) gets one outside it.
if [ "$(id -u)" -eq 0 ] && [ -z "${KESTRUNE_WINDOWS_TEST_DIR:-}" ] &&
  ! runuser -u nobody -- test -x "$source_dir"; then
  build_dir="/var/tmp/kestrune-windows-tests-$(printf '%s' "$source_dir" | cksum | cut -d ' ' -f 1)"
  echo "Building the Windows tests in $build_dir, which Wine's user can reach"
fi
mkdir -p "$build_dir"
build_dir="$(cd "$build_dir" && pwd)"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

# mingw-w64 (the POSIX-threads variant, for std::thread), Wine, zlib for Windows and the
# sources of GoogleTest, built here for Windows.
scripts/install-deps.sh cmake make pkg-config g++-mingw-w64-x86-64-posix wine wine64 \
  libz-mingw-w64-dev googletest libisal-dev nasm

toolchain="$source_dir/cmake/mingw-w64-x86_64.cmake"
# Everything linked statically, the mingw-w64 runtime and winpthread included, so that the
# programs run under Wine without any DLL beside them.
static="-static -static-libgcc -static-libstdc++"

gtest_prefix="$build_dir/googletest"
if [ ! -f "$gtest_prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  cmake -S /usr/src/googletest -B "$build_dir/googletest-build" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
    -DINSTALL_GTEST=ON -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >/dev/null
  cmake --build "$build_dir/googletest-build" --parallel "$jobs" >/dev/null
  cmake --install "$build_dir/googletest-build" >/dev/null
fi

# ISA-L's CRC, built once from Debian's source (deb-src lines added where missing), as the
# release has it; zlib's where it cannot be had (no network).
isal_prefix="$build_dir/isa-l"
crc_backend=isal
if ! { scripts/windows-release.sh sources >/dev/null && scripts/build-isal-mingw.sh "$isal_prefix"; }; then
  echo "ISA-L for Windows could not be built: the tests use zlib's CRC" >&2
  crc_backend=zlib
fi

# Wine runs as a user without root's privileges: as root, Wine's read-only attribute (a file
# mode without write permission) would keep nothing out. Its prefix, made once, and its home
# are in the build folder.
wine_home="$build_dir/wine"
mkdir -p "$wine_home"
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$wine_home"
  as_wine_user="runuser -u nobody --"
else
  as_wine_user=""
fi
emulator="$build_dir/run-under-wine"
# It runs the program in the current folder or, where Wine's user may not enter that folder
# (this checkout, in a private folder), in Wine's home: Wine would say that it cannot.
{
  echo '#!/bin/sh'
  echo '# Runs a program with the environment of the build'"'"'s own Wine, in the current folder or,'
  echo '# where Wine'"'"'s user may not enter it, in Wine'"'"'s home.'
  echo "exec $as_wine_user sh -c 'cd \"\$0\" 2>/dev/null || cd \"\$1\" && shift && exec \"\$@\"' \\"
  echo "  \"\$PWD\" '$wine_home' \\"
  echo "  env HOME='$wine_home' WINEPREFIX='$wine_home/prefix' WINEDEBUG=-all \\"
  echo "  WINEDLLOVERRIDES='mscoree,mshtml=' \"\$@\""
} >"$emulator"
chmod +x "$emulator"

# The tests are listed under Wine when ctest runs them (DISCOVERY_MODE PRE_TEST), so the
# build itself never starts Wine.
cmake -S . -B "$build_dir/kestrune" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_PREFIX_PATH="$gtest_prefix;$isal_prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator;wine" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_EXE_LINKER_FLAGS="$static" \
  -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
  -DKESTRUNE_CRC_BACKEND="$crc_backend" \
  -DKESTRUNE_UI=OFF -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir/kestrune" --parallel "$jobs" \
  --target engine_tests commands_tests cli_unit_tests cli_win32_tests kestrune-hold-file \
    kestrune-bench kestrune-cli

# One wineserver for every test, kept between them, and ended with the script. Wine's own
# services are started here, their output away from ctest's pipes: started by a test, they
# would keep its output open and ctest would wait for it until the timeout.
trap '"$emulator" wineserver -k 2>/dev/null || true' EXIT
if [ ! -f "$wine_home/prefix/system.reg" ]; then
  "$emulator" wineboot -i >/dev/null 2>&1
fi
"$emulator" wineserver -k 2>/dev/null || true  # the one of wineboot, or of an earlier run
"$emulator" wineserver -w
"$emulator" wineserver -p 60
"$emulator" wineboot >/dev/null 2>&1

ctest --test-dir "$build_dir/kestrune" --output-on-failure --timeout 300 -j "$jobs" "$@"

# The terminal front end as a Windows program: a file protected and its status read, the pass
# from standard input.
cli_dir="$wine_home/cli-check"
rm -rf "$cli_dir"
mkdir -p "$cli_dir"
head -c 3000 /dev/zero >"$cli_dir/data.bin"
chmod -R a+rwX "$cli_dir"
cli="$build_dir/kestrune/cli/kestrune-cli.exe"
echo 42 | "$emulator" wine "$cli" protect --checksum --pass-fd 0 'Z:'"$cli_dir/data.bin" |
  tr -d '\r' | grep -q ': protected$' || { echo "kestrune-cli.exe did not protect" >&2; exit 1; }
"$emulator" wine "$cli" status 'Z:'"$cli_dir/data.bin" | tr -d '\r' |
  grep -q ': protected, checksum matches$' || { echo "kestrune-cli.exe status" >&2; exit 1; }
[ "$(tail -c 7 "$cli_dir/data.bin")" = protect ] || { echo "no trailer" >&2; exit 1; }
echo "kestrune-cli.exe protects and reads a file under Wine"
# Its help says how to read its redirected output, UTF-8 without a byte-order mark.
"$emulator" wine "$cli" --help | tr -d '\r' >"$cli_dir/help.out"
grep -q 'UTF-8 without a byte-order mark' "$cli_dir/help.out" && grep -q 'chcp 65001' "$cli_dir/help.out" &&
  grep -qF '[Console]::OutputEncoding = [Text.Encoding]::UTF8' "$cli_dir/help.out" ||
  { echo "kestrune-cli.exe --help does not say how to read its output" >&2; exit 1; }

# Names in several scripts, given on the command line and through a wildcard, which
# kestrune-cli.exe expands itself; its output, redirected, is UTF-8 with single backslashes.
names_dir="$cli_dir/names"
mkdir -p "$names_dir"
for name in café.jpg łódź.jpg 日本.jpg; do
  head -c 3000 /dev/zero >"$names_dir/$name"
done
head -c 3000 /dev/zero >"$names_dir/notes.txt"
chmod -R a+rwX "$cli_dir"
win_names_dir="$(printf 'Z:%s' "$names_dir" | sed 's|/|\\|g')"
echo 42 | LC_ALL=C.UTF-8 "$emulator" wine "$cli" protect --pass-fd 0 "$win_names_dir\\café.jpg" \
  "$win_names_dir\\łódź.jpg" "$win_names_dir\\日本.jpg" >"$cli_dir/protect.out"
LC_ALL=C.UTF-8 "$emulator" wine "$cli" status "$win_names_dir\\*.jpg" "$win_names_dir\\*.png" \
  >"$cli_dir/status.all" 2>&1 || true
grep -v '\*\.png: ' "$cli_dir/status.all" >"$cli_dir/status.out" || true
expected="$win_names_dir\\café.jpg: protected
$win_names_dir\\łódź.jpg: protected
$win_names_dir\\日本.jpg: protected"
for what in protect status; do
  if [ "$(tr -d '\r' <"$cli_dir/$what.out")" != "$expected" ]; then
    echo "kestrune-cli.exe $what printed, in bytes:" >&2
    od -c "$cli_dir/$what.out" >&2
    exit 1
  fi
done
# A pattern that matches nothing stays, and names no file, in Windows' words.
grep -q '\*\.png: cannot be read ([A-Z]' "$cli_dir/status.all" ||
  { echo "*.png: not reported" >&2; exit 1; }
if grep -q 'No such file or directory' "$cli_dir/status.all"; then
  echo "*.png: reported in the C library's words, not Windows'" >&2
  exit 1
fi
echo 42 | "$emulator" wine "$cli" protect --pass-fd 0 "$win_names_dir\\*.png" 2>&1 | tr -d '\r' |
  grep -q '\*\.png: skipped: no such file$' || { echo "protect *.png: not reported" >&2; exit 1; }
for name in café.jpg łódź.jpg 日本.jpg; do
  [ "$(tail -c 7 "$names_dir/$name")" = protect ] || { echo "$name: no trailer" >&2; exit 1; }
done
echo "kestrune-cli.exe takes names in any script, and wildcards, and prints them in UTF-8"

# A folder of protected files and their checksum files, all named by one wildcard: each
# FILE.crc is set aside as the checksum file of its FILE (its name in any case), and the run
# exits 0.
crc_dir="$cli_dir/crcs"
mkdir -p "$crc_dir"
head -c 3000 /dev/zero >"$crc_dir/a.bin"
head -c 4000 /dev/zero >"$crc_dir/日本.bin"
chmod -R a+rwX "$cli_dir"
win_crc_dir="$(printf 'Z:%s' "$crc_dir" | sed 's|/|\\|g')"
echo 42 | LC_ALL=C.UTF-8 "$emulator" wine "$cli" protect --checksum --pass-fd 0 \
  "$win_crc_dir\\a.bin" "$win_crc_dir\\日本.bin" >/dev/null
mv "$crc_dir/a.bin.crc" "$crc_dir/A.BIN.CRC"
LC_ALL=C.UTF-8 "$emulator" wine "$cli" status "$win_crc_dir\\*" >"$cli_dir/crcs.out" 2>&1 ||
  { cat "$cli_dir/crcs.out" >&2; echo "status * of checksum files did not exit 0" >&2; exit 1; }
expected="$win_crc_dir\\a.bin: protected, checksum matches
$win_crc_dir\\A.BIN.CRC: checksum file of $win_crc_dir\\a.bin
$win_crc_dir\\日本.bin: protected, checksum matches
$win_crc_dir\\日本.bin.crc: checksum file of $win_crc_dir\\日本.bin"
if [ "$(tr -d '\r' <"$cli_dir/crcs.out" | sort)" != "$(printf '%s\n' "$expected" | sort)" ]; then
  echo "kestrune-cli.exe status * printed:" >&2
  cat "$cli_dir/crcs.out" >&2
  exit 1
fi
echo 42 | LC_ALL=C.UTF-8 "$emulator" wine "$cli" unprotect --yes --pass-fd 0 "$win_crc_dir\\*" \
  >"$cli_dir/crcs.out" 2>&1 ||
  { cat "$cli_dir/crcs.out" >&2; echo "unprotect * of checksum files did not exit 0" >&2; exit 1; }
grep -q 'A.BIN.CRC: skipped: checksum file of ' "$cli_dir/crcs.out" ||
  { cat "$cli_dir/crcs.out" >&2; echo "A.BIN.CRC not set aside" >&2; exit 1; }
echo "kestrune-cli.exe sets the checksum files of the names of its run aside"

# The console: Wine gives a program one on a terminal only, here a pseudo-terminal.
if ! script -qec "'$emulator' env KESTRUNE_CONSOLE_TESTS=1 wine \
  '$build_dir/kestrune/tests/cli_win32_tests.exe' --gtest_filter='ConsoleOutputTest.*'" \
  /dev/null >"$build_dir/console-tests.log" 2>&1; then
  cat "$build_dir/console-tests.log" >&2
  echo "the console tests failed" >&2
  exit 1
fi
echo "kestrune-cli.exe writes to a console in UTF-16, never an escape, its progress within its width"

# Ctrl+C at the pass prompt ends it at once, on Wine's console of a (pseudo-)terminal too.
if command -v python3 >/dev/null 2>&1; then
  python3 tests/cli/ctrl_c_at_prompt_wine.py "$emulator" "$cli" "$cli_dir/ctrl-c.bin"
  echo "Ctrl+C at kestrune-cli.exe's pass prompt ends it"
fi
