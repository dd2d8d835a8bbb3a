#!/bin/sh
# Builds the Windows release of Kestrune on Debian 12 with mingw-w64, and checks it under wine:
#   1. installs what is missing (apt, as root or through sudo), with Debian's source lines;
#   2. builds Qt (qtbase) for Windows from Debian's qt6-base source, once, into build-qt-mingw/;
#   3. builds GoogleTest for Windows (build-qt-mingw/googletest), then kestrune.exe and the
#      tests into build-windows/;
#   4. packs build-windows/kestrune-VERSION-win64.zip (kestrune.exe, kestrune-cli.exe and every
#      DLL they need; the same bytes from every build of one commit) and the installer
#      build-windows/kestrune-VERSION-win64.exe (CPack, NSIS), and lists their SHA-256 in
#      build-windows/SHA256SUMS;
#   5. runs the window tests under wine, starts the zipped program under wine on Xvfb,
#      protects and unprotects a file through its window and compares the bytes with what the
#      Linux build's kestrune-cli writes (built into build-windows/linux-cli), installs,
#      starts and uninstalls with the installer, silently and through its pages
#      (scripts/windows-window-check.sh).
# "scripts/windows-release.sh sources|deps|qt|build|package|check" runs one stage (and what it needs
# that is not there yet); no argument runs them all.
set -eu
cd "$(dirname "$0")/.."
root="$(pwd)"

triplet=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
qt_dir="$root/build-qt-mingw"
qt_prefix="$qt_dir/qt6"
gtest_prefix="$qt_dir/googletest"
isal_prefix="$qt_dir/isa-l"
build_dir="$root/build-windows"
jobs="${KESTRUNE_JOBS:-$(nproc)}"

packages="cmake ninja-build pkg-config dpkg-dev g++ zlib1g-dev qt6-base-dev qt6-base-dev-tools
googletest g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis zip unzip icoutils
xvfb xdotool fonts-dejavu-core fonts-urw-base35 imagemagick libisal-dev nasm"

# Runs a command as root: directly, or through sudo.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "needs root or sudo: $*" >&2
    exit 1
  fi
}

# Adds Debian's source lines (the same mirror as the binary ones), for Qt's and ISA-L's sources.
sources() {
  sources=/etc/apt/sources.list.d/kestrune-deb-src.sources
  # The mirror of the binary lines, in either of the forms Debian 12 writes them.
  uri="$(cat /etc/apt/sources.list.d/debian.sources /etc/apt/sources.list 2>/dev/null |
    awk '/^URIs:/ { print $2; exit } /^deb / { print ($2 ~ /^\[/ ? $3 : $2); exit }' || true)"
  wanted="Types: deb-src
URIs: ${uri:-http://deb.debian.org/debian}
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
  if [ "$(cat "$sources" 2>/dev/null)" != "$wanted" ]; then
    echo "Adding $sources"
    printf '%s\n' "$wanted" | as_root tee "$sources" >/dev/null
    as_root apt-get update -q
  fi
}

# The source lines, and what is missing installed.
deps() {
  sources
  # shellcheck disable=SC2086
  scripts/install-deps.sh $packages
}

# Builds Core, Gui, Widgets, Test and their plugins (windows, offscreen, the Windows style)
# from the source of the very qt6-base that provides the build machine's Qt (the cross build
# runs its moc, rcc and uic), and installs them into build-qt-mingw/qt6. Skipped once done.
qt() {
  stamp="$qt_prefix/kestrune-qt-version"
  # The settings' name is part of the stamp: a Qt built without them is built again.
  host_version="$(dpkg-query -W -f='${Version}' qt6-base-dev) reproducible"
  if [ "$(cat "$stamp" 2>/dev/null)" = "$host_version" ]; then
    return 0
  fi
  log="$qt_dir/qt-build.log"
  mkdir -p "$qt_dir/source"
  echo "Building Qt ${host_version% *} for Windows ($jobs jobs), output in $log"
  started="$(date +%s)"
  source_dir="$(find "$qt_dir/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
  if [ -z "$source_dir" ]; then
    (cd "$qt_dir/source" && apt-get source -q "qt6-base=${host_version% *}") >"$log" 2>&1
    source_dir="$(find "$qt_dir/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
  fi
  # The +dfsg source has no src/3rdparty/wintab, so no tablet events. The build machine's
  # Qt provides the tools; its libexec is Debian's /usr/lib/qt6/libexec. The DLLs carry
  # neither the build folder's path nor a link time, as the programs do not, so that the zip
  # is the same from every build.
  reproducible="-ffile-prefix-map=$qt_dir/="
  rm -rf "$qt_dir/build"
  if ! {
    cmake -S "$source_dir" -B "$qt_dir/build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
      -DCMAKE_C_FLAGS="$reproducible" -DCMAKE_CXX_FLAGS="$reproducible" \
      -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp \
      -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp \
      -DQT_HOST_PATH=/usr \
      -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
      -DBUILD_WITH_PCH=OFF \
      -DINPUT_opengl=desktop \
      -DFEATURE_tabletevent=OFF \
      -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF -DFEATURE_dbus=OFF \
      -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
      -DFEATURE_system_zlib=OFF &&
      cmake --build "$qt_dir/build" --parallel "$jobs" &&
      cmake --install "$qt_dir/build"
  } >>"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "The Qt build failed; see $log" >&2
    exit 1
  fi
  seconds=$(($(date +%s) - started))
  echo "Qt built in ${seconds} s on $jobs cores" | tee "$qt_dir/qt-build-time.txt"
  printf '%s\n' "$host_version" >"$stamp"
}

# Builds GoogleTest for Windows from Debian's sources of it, which the test programs link
# statically, into build-qt-mingw/googletest. Skipped once done.
googletest() {
  stamp="$gtest_prefix/kestrune-googletest-version"
  version="$(dpkg-query -W -f='${Version}' googletest)"
  if [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
    return 0
  fi
  echo "Building GoogleTest $version for Windows"
  rm -rf "$qt_dir/googletest-build"
  cmake -S /usr/src/googletest -B "$qt_dir/googletest-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$gtest_prefix" >"$qt_dir/googletest-build.log"
  cmake --build "$qt_dir/googletest-build" --parallel "$jobs" >>"$qt_dir/googletest-build.log"
  cmake --install "$qt_dir/googletest-build" >>"$qt_dir/googletest-build.log"
  printf '%s\n' "$version" >"$stamp"
}

# ISA-L's CRC for Windows, linked statically, once into build-qt-mingw/isa-l.
isal() {
  scripts/build-isal-mingw.sh "$isal_prefix"
}

# The licences that the DLLs and the programs carry, gathered into build-qt-mingw/notices for
# the packages: Qt's LGPL and the GPL it builds on, the licences of the code that Qt bundles
# (from its source's qt_attribution.json files), the MinGW-w64 runtime and winpthreads, GCC's
# runtime library exception (libstdc++, libgcc), ISA-L's (linked into both programs).
notices() {
  notices_dir="$qt_dir/notices"
  rm -rf "$notices_dir"
  mkdir -p "$notices_dir"
  source_dir="$(find "$qt_dir/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
  cp "$source_dir/LICENSES/LGPL-3.0-only.txt" "$notices_dir/Qt-LGPL-3.0.txt"
  cp "$source_dir/LICENSES/GPL-3.0-only.txt" "$notices_dir/GPL-3.0.txt"
  # What Qt Core, Gui and Widgets hold on Windows (the image plugins are not shipped).
  for lib in blake2 double-conversion easing freetype harfbuzz-ng icc libpng md4c pcre2 \
    rfc6234 sha3 tinycbor zlib; do
    find "$source_dir/src/3rdparty/$lib" -maxdepth 2 -name qt_attribution.json | while read -r json; do
      sed -n 's/.*"LicenseFile": *"\([^"]*\)".*/\1/p' "$json" | while read -r file; do
        cp "$(dirname "$json")/$file" "$notices_dir/Qt-bundled-$lib-$(basename "$file" .txt).txt"
      done
    done
  done
  cp /usr/share/doc/mingw-w64-common/copyright "$notices_dir/MinGW-w64-runtime-and-winpthreads.txt"
  cp /usr/share/doc/gcc-mingw-w64-base/copyright "$notices_dir/GCC-runtime-libstdc++-libgcc.txt"
  cp "$isal_prefix/LICENSE" "$notices_dir/ISA-L.txt"
}

# Configures and builds kestrune.exe (and the window tests) against the Qt built above.
build() {
  cmake -S . -B "$build_dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_PREFIX_PATH="$qt_prefix;$gtest_prefix;$isal_prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKESTRUNE_CRC_BACKEND=isal \
    -DKESTRUNE_NOTICES_DIR="$qt_dir/notices" \
    -DKESTRUNE_QT_SOURCE_VERSION="$(dpkg-query -W -f='${Version}' qt6-base-dev)" \
    -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}"
  cmake --build "$build_dir" --parallel "$jobs"
}

# The commit's time, for what the packages stamp (the builder's SOURCE_DATE_EPOCH wins).
source_date_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  else
    git -C "$root" log -1 --no-show-signature --format=%ct HEAD 2>/dev/null || date +%s
  fi
}

# The zip packed again so that two builds of one commit give the same bytes: its files in
# sorted order, each with the commit's time (in UTC) and no owner, user or extra attributes
# (zip -X), whoever and whenever it was built.
repack_zip() {
  unpacked="$build_dir/repack"
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  unzip -q "$build_dir/$1.zip" -d "$unpacked"
  stamp="$(TZ=UTC0 date -d "@$(source_date_epoch)" +%Y%m%d%H%M.%S)"
  find "$unpacked" -exec env TZ=UTC0 touch -h -t "$stamp" {} +
  rm -f "$build_dir/$1.zip"
  (cd "$unpacked" && find "$1" -print | LC_ALL=C sort |
    TZ=UTC0 zip -q -X -D -9 "$build_dir/$1.zip" -@)
  rm -rf "$unpacked"
}

# The zip and the installer; what goes in them, the DLLs included, is in
# packaging/windows/CMakeLists.txt. SHA256SUMS beside them lists both.
package() {
  (cd "$build_dir" && SOURCE_DATE_EPOCH="$(source_date_epoch)" cpack -G "ZIP;NSIS")
  name="$(package_name)"
  repack_zip "$name"
  (cd "$build_dir" && sha256sum "$name.zip" "$name.exe" >SHA256SUMS)
  for dll in Qt6Core Qt6Gui Qt6Widgets platforms/qwindows libstdc++-6 libgcc_s_seh-1 \
    libwinpthread-1; do
    if ! unzip -l "$build_dir/$name.zip" | grep -q " $name/$dll.dll\$"; then
      echo "$name.zip lacks $dll.dll" >&2
      exit 1
    fi
  done
  for program in kestrune kestrune-cli; do
    if ! unzip -l "$build_dir/$name.zip" | grep -q " $name/$program.exe\$"; then
      echo "$name.zip lacks $program.exe" >&2
      exit 1
    fi
  done
  check_resources "$name"
  check_licences "$name"
  unzip -l "$build_dir/$name.zip"
  cat "$build_dir/SHA256SUMS"
}

# The manifest, the version information and the icon, read back from both programs in the zip.
check_resources() {
  read_back="$build_dir/read-back"
  rm -rf "$read_back"
  mkdir -p "$read_back"
  for program in kestrune kestrune-cli; do
    exe="$read_back/$program.exe"
    unzip -p "$build_dir/$1.zip" "$1/$program.exe" >"$exe"
    wrestool -x --raw -t 24 "$exe" >"$read_back/$program.manifest"
    wanted="longPathAware asInvoker 8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"
    [ "$program" = kestrune ] && wanted="$wanted PerMonitorV2"
    for word in $wanted; do
      if ! grep -q "$word" "$read_back/$program.manifest"; then
        echo "$program.exe: its manifest lacks $word" >&2
        exit 1
      fi
    done
    wrestool -x --raw -t 16 "$exe" | tr -d '\000' >"$read_back/$program.version"
    for word in "OriginalFilename$program.exe" "ProductVersion$(project_version)"; do
      if ! tr -d '\001-\037' <"$read_back/$program.version" | grep -aq "$word"; then
        echo "$program.exe: its version information lacks $word" >&2
        exit 1
      fi
    done
    wrestool -x -t 14 "$exe" >"$read_back/$program.ico"
    sizes="$(icotool -l "$read_back/$program.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' |
      sort -n | tr '\n' ' ')"
    if [ "$sizes" != "16 24 32 48 256 " ]; then
      echo "$program.exe: its icon has the sizes $sizes, not 16 24 32 48 256" >&2
      exit 1
    fi
  done
  echo "both programs carry their manifest, version information and icon"
}

# Every DLL in the zip comes with its licence, and so does what is linked into the programs.
check_licences() {
  listing="$(unzip -Z1 "$build_dir/$1.zip")"
  for dll in $(printf '%s\n' "$listing" | grep -i '\.dll$'); do
    case "$(basename "$dll")" in
      Qt6*.dll | qwindows.dll | qwindowsvistastyle.dll) licence=Qt-LGPL-3.0.txt ;;
      libstdc++-6.dll | libgcc_s_seh-1.dll) licence=GCC-runtime-libstdc++-libgcc.txt ;;
      libwinpthread-1.dll) licence=MinGW-w64-runtime-and-winpthreads.txt ;;
      *)
        echo "$dll: no licence is known for it; add it to check_licences and notices" >&2
        exit 1
        ;;
    esac
    for file in "licenses/$licence" licenses/GPL-3.0.txt; do
      if ! printf '%s\n' "$listing" | grep -qx "$1/$file"; then
        echo "$1.zip carries $dll without $file" >&2
        exit 1
      fi
    done
  done
  for file in README.txt LICENSE.txt licenses/ISA-L.txt licenses/Qt-bundled-zlib-LICENSE.txt \
    licenses/MinGW-w64-runtime-and-winpthreads.txt; do
    if ! printf '%s\n' "$listing" | grep -qx "$1/$file"; then
      echo "$1.zip lacks $file" >&2
      exit 1
    fi
  done
  # Every text has Windows' line ends, which every Notepad shows.
  cr="$(printf '\r')"
  for file in $(printf '%s\n' "$listing" | grep -i '\.txt$'); do
    if unzip -p "$build_dir/$1.zip" "$file" | LC_ALL=C grep -qv "$cr\$"; then
      echo "$file in $1.zip has a line without CR LF" >&2
      exit 1
    fi
  done
  echo "every DLL in the zip comes with its licence; every text has CR LF line ends"
}

# The project's version, as configured.
project_version() {
  sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt"
}

# kestrune-VERSION-win64, the name of both packages.
package_name() {
  echo "kestrune-$(project_version)-win64"
}

# A Unix folder as wine names it (wine's Z: drive is /).
wine_path() {
  printf 'Z:%s\n' "$1" | sed 's|/|\\|g'
}

# Protects a file of random bytes through the window under wine, and expects what the Linux
# kestrune-cli (the engine and commands alone, built here) makes of the same bytes and pass.
roundtrip() {
  linux_dir="$build_dir/linux-cli"
  cmake -S . -B "$linux_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTRUNE_WERROR="${KESTRUNE_WERROR:-OFF}" \
    -DKESTRUNE_UI=OFF -DBUILD_TESTING=OFF >"$build_dir/linux-cli.log"
  cmake --build "$linux_dir" --target kestrune-cli >>"$build_dir/linux-cli.log"
  data_dir="$build_dir/roundtrip"
  rm -rf "$data_dir"
  mkdir -p "$data_dir"
  head -c 100000 /dev/urandom >"$data_dir/data.bin"
  cp "$data_dir/data.bin" "$data_dir/protected.bin"
  pass=1234567890123
  printf '%s\n' "$pass" |
    "$linux_dir/cli/kestrune-cli" protect --pass-fd 0 "$data_dir/protected.bin"
  scripts/windows-window-check.sh roundtrip "$1" "$data_dir/data.bin" "$pass" \
    "$data_dir/protected.bin"
}

# Runs the window tests (the test programs that use Qt Test) under wine, finding the Qt and
# compiler DLLs where they were built; then unpacks the zip and starts the program in it under
# wine on Xvfb (all it needs must be in the zip), and protects and unprotects a file through
# its window; then installs with the installer, starts the installed program, and uninstalls;
# then installs through the installer's pages and uninstalls.
check() {
  gcc_dir="$(dirname "$("$triplet-g++-posix" -print-libgcc-file-name)")"
  window_tests=""
  for test in "$build_dir"/tests/*.exe; do
    if "$triplet-objdump" -p "$test" | grep -q "DLL Name: Qt6Test.dll"; then
      window_tests="$window_tests $test"
    fi
  done
  dll_dirs="$(wine_path "$qt_prefix/bin");$(wine_path "$gcc_dir")"
  dll_dirs="$dll_dirs;$(wine_path "/usr/$triplet/lib")"
  # shellcheck disable=SC2086
  WINEPATH="$dll_dirs" scripts/windows-window-check.sh tests $window_tests
  name="$(package_name)"
  rm -rf "$build_dir/unpacked"
  unzip -q "$build_dir/$name.zip" -d "$build_dir/unpacked"
  scripts/windows-window-check.sh window "$build_dir/unpacked/$name/kestrune.exe" \
    "Kestrune $(project_version)"
  roundtrip "$build_dir/unpacked/$name/kestrune.exe"
  scripts/windows-window-check.sh installer "$build_dir/$name.exe" "Kestrune $(project_version)"
  scripts/windows-window-check.sh interactive "$build_dir/$name.exe"
}

# Each stage runs what it needs first. Plain lines, not "a && b": set -e is off inside a
# function that is part of an && list.
case "${1:-all}" in
  sources) sources ;;
  deps) deps ;;
  qt) deps; qt ;;
  build) deps; qt; googletest; isal; notices; build ;;
  package) deps; qt; googletest; isal; notices; build; package ;;
  check | all) deps; qt; googletest; isal; notices; build; package; check ;;
  *) echo "usage: $0 [sources|deps|qt|build|package|check]" >&2; exit 2 ;;
esac
