#!/usr/bin/env bash
# Builds the libraries the web build links, libmpg123 and libjpeg-turbo, for
# WebAssembly from Debian's source packages of the versions this machine's
# native build uses, into build-web/deps/prefix. The sources are fetched
# through a private apt configuration (web/deps/sources.list), so the
# machine's own apt set-up is left as it is. What is already built is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=$root/build-web/deps
prefix=$deps/prefix
apt_dir=$deps/apt
export NODE_PATH=/usr/share/nodejs   # where Debian's emcc finds acorn for its JavaScript optimizer

# The source version of the Debian package the native build links.
source_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

mpg123_version=$(source_version libmpg123-dev)
jpeg_version=$(source_version libjpeg62-turbo-dev)
zlib_version=$(source_version zlib1g-dev)
png_version=$(source_version libpng-dev)

apt_private=(
  -o Dir::Etc::sourcelist="$root/web/deps/sources.list"
  -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::Cache="$apt_dir/cache"
  -o APT::Get::List-Cleanup=0
)

fetch() {  # package version -> unpacked source directory under $deps/src
  local package=$1 version=$2
  local dir="$deps/src/$package-${version#*:}"   # no epoch: a colon upsets include paths
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return; fi
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$deps/src"
  if [ ! -f "$apt_dir/.updated" ]; then
    apt-get "${apt_private[@]}" update -qq >&2
    touch "$apt_dir/.updated"
  fi
  local work
  work=$(mktemp -d "$deps/src/fetch.XXXXXX")
  # A detached upstream signature the archive lacks fails the fetch although
  # every file the .dsc lists has come; dpkg-source checks those files' sums.
  (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$package=$version" >&2) || true
  local dsc
  dsc=$(ls "$work"/*.dsc 2>/dev/null | head -n 1)
  if [ -z "$dsc" ]; then
    # A security update the archive has since replaced: its successor, of
    # the same upstream release.
    echo "web-deps: $package $version is not in the archive; taking the newest source it has" >&2
    local other
    for other in $(apt-cache "${apt_private[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -rV); do
      (cd "$work" && apt-get "${apt_private[@]}" source --download-only -qq "$package=$other" >&2) || true
      dsc=$(ls "$work"/*.dsc 2>/dev/null | head -n 1)
      [ -n "$dsc" ] && break
    done
  fi
  [ -n "$dsc" ] || { echo "web-deps: cannot fetch the source of $package $version" >&2; exit 1; }
  rm -rf "$dir"
  dpkg-source --no-check -x "$dsc" "$dir" >&2
  rm -rf "$work"
  touch "$dir/.unpacked"
  echo "$dir"
}

# Builds one library unless its stamp says it is built: fetches its source
# and runs the recipe with the source and a fresh build directory.
build() {  # library source-package version recipe
  local stamp="$prefix/.$1-$3"
  [ -f "$stamp" ] && return
  local src out="$deps/build/$1"
  src=$(fetch "$2" "$3")
  rm -rf "$out" && mkdir -p "$out" "$prefix/lib" "$prefix/include"
  "$4" "$src" "$out"
  touch "$stamp"
}

# Only the decoding library, with the portable decoder (no assembly), no
# output modules and no network.
mpg123_recipe() {
  local src=$1 out=$2
  (cd "$out" && emconfigure "$src/configure" --host=wasm32-unknown-linux-gnu --prefix="$prefix" \
      --disable-shared --enable-static --disable-modules --enable-network=no --enable-buffer=no \
      --with-audio=dummy --with-cpu=generic_fpu CFLAGS="-O2 -ffp-contract=off" >/dev/null)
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
