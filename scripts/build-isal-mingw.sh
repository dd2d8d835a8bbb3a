#!/bin/sh
# Builds ISA-L's CRC functions for 64-bit Windows from Debian's libisal source, once, into the
# prefix given (PREFIX/include/isa-l, PREFIX/lib/libisal.a), for the Windows builds' CRC-32:
# zlib's is several times slower. Needs deb-src lines, nasm and mingw-w64. Skipped when the
# prefix holds the build of the installed libisal-dev's version already.
set -eu
prefix="$1"
version="$(dpkg-query -W -f='${Version}' libisal-dev)"
stamp="$prefix/kestrune-isal-version"
if [ "$(cat "$stamp" 2>/dev/null)" = "$version" ]; then
  exit 0
fi
work="$prefix/source"
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get source -q "libisal=$version" >"$work/source.log" 2>&1) || {
  cat "$work/source.log" >&2
  echo "apt-get source libisal failed (deb-src lines?)" >&2
  exit 1
}
source_dir="$(find "$work" -maxdepth 1 -type d -name 'libisal-*' | head -n 1)"
# Only the CRC unit: it builds in a second.
make -C "$source_dir" -f Makefile.unx arch=mingw units=crc AS=nasm \
  CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar lib >"$work/build.log" 2>&1 || {
  tail -n 30 "$work/build.log" >&2
  exit 1
}
mkdir -p "$prefix/include/isa-l" "$prefix/lib"
cp "$source_dir"/include/*.h "$prefix/include/isa-l/"
cp "$source_dir/bin/isa-l.a" "$prefix/lib/libisal.a"
cp "$source_dir/LICENSE" "$prefix/LICENSE"
rm -rf "$work"
printf '%s\n' "$version" >"$stamp"
