#!/usr/bin/env bash
# Builds libmpg123 for the native programs from Debian's source package of
# the version Debian ships here, into build-deps/prefix (or the folder given),
# configured as the web and Windows builds configure it, so that the three
# decode the soundtrack to the same bytes (tools/deps/debian-source.sh says
# why). Also builds the mpg123 command-line player from the same source: the
# tests compare the program's decoding with it. What is built is skipped;
# CMake runs this when it finds the library missing.
#   tools/native-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
prefix=${1:-$root/build-deps/prefix}
deps=$(dirname "$prefix")
who=native-deps
source tools/deps/debian-source.sh

# Static and position-independent: linked into the (position-independent)
# programs, as Debian's compiler makes them.
mpg123_recipe() {
  local src=$1 out=$2
  (cd "$out" && "$src/configure" --prefix="$prefix" --with-pic \
      "${MPG123_CONFIGURE[@]}" CFLAGS="$MPG123_CFLAGS" >/dev/null)
  make -C "$out" -j"$(nproc)" src/libmpg123/libmpg123.la src/mpg123 >/dev/null
  cp "$out/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
  cp "$out/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
  cp "$out/src/mpg123" "$prefix/bin/"
}

mpg123_version=$(source_version libmpg123-dev)
build mpg123 mpg123 "$mpg123_version" mpg123_recipe
echo "native-deps: mpg123 $mpg123_version in $prefix" >&2
