#!/usr/bin/env bash
# Builds the libraries the web build links (libmpg123, libjpeg-turbo, zlib and
# libpng) for WebAssembly from Debian's source packages of the versions this
# machine's native build uses, into build-web/deps/prefix. What is already
# built is skipped (tools/deps/debian-source.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-web/deps
prefix=$deps/prefix
who=web-deps
export NODE_PATH=/usr/share/nodejs   # where Debian's emcc finds acorn for its JavaScript optimizer
source tools/deps/debian-source.sh

mpg123_version=$(source_version libmpg123-dev)
jpeg_version=$(source_version libjpeg62-turbo-dev)
zlib_version=$(source_version zlib1g-dev)
png_version=$(source_version libpng-dev)

# Only the decoding library, configured as for every platform.
mpg123_recipe() {
  local src=$1 out=$2
  (cd "$out" && emconfigure "$src/configure" --host=wasm32-unknown-linux-gnu --prefix="$prefix" \
      "${MPG123_CONFIGURE[@]}" CFLAGS="$MPG123_CFLAGS" >/dev/null)
  emmake make -C "$out" -j2 src/libmpg123/libmpg123.la >/dev/null
  cp "$out/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
  cp "$out/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
}

# No SIMD (its kernels are x86 assembly), no tools, static only. The type
# sizes are given: the check would run its test program under node, which
# cannot run this Emscripten's output.
jpeg_recipe() {
  local src=$1 out=$2
  emcmake cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DSIZE_T=4 -DHAVE_SIZE_T=TRUE -DUNSIGNED_LONG=4 -DHAVE_UNSIGNED_LONG=TRUE \
      -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
      -DCMAKE_C_FLAGS="-ffp-contract=off" >/dev/null
  cmake --build "$out" -j2 >/dev/null
  cmake --install "$out" >/dev/null
}

# zlib's own configure script builds in its source tree: a copy of it.
zlib_recipe() {
  local src=$1 out=$2
  cp -r "$src/." "$out/"
  (cd "$out" && emconfigure ./configure --static >/dev/null && emmake make -j2 libz.a >/dev/null)
  cp "$out/libz.a" "$prefix/lib/"
  cp "$out/zlib.h" "$out/zconf.h" "$prefix/include/"
}

png_recipe() {
  local src=$1 out=$2
  emcmake cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF \
      -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DM_LIBRARY= >/dev/null
  cmake --build "$out" -j2 --target png_static >/dev/null
  cp "$out/libpng16.a" "$prefix/lib/libpng.a"
  cp "$src/png.h" "$src/pngconf.h" "$out/pnglibconf.h" "$prefix/include/"
}

build mpg123 mpg123 "$mpg123_version" mpg123_recipe
build libjpeg-turbo libjpeg-turbo "$jpeg_version" jpeg_recipe
build zlib zlib "$zlib_version" zlib_recipe          # libpng's, for frame capture
build libpng libpng1.6 "$png_version" png_recipe
echo "web libraries: mpg123 $mpg123_version, libjpeg-turbo $jpeg_version, zlib $zlib_version, libpng $png_version in $prefix"
