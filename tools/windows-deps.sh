#!/usr/bin/env bash
# Installs the Windows cross toolchain (MinGW-w64, the -posix compilers, and
# wine64 to run the result) and builds the libraries the show links, for
# 64-bit Windows, from Debian's own source packages: SDL2, libmpg123,
# libjpeg-turbo and libpng (zlib is Debian's libz-mingw-w64-dev). They are
# linked statically from a prefix in the user's cache, outside the clone, so
# that every clone on the machine (and every CI run) builds them once:
# ${XDG_CACHE_HOME:-~/.cache}/corvane/win-third-party, or $CORVANE_WIN_THIRD_PARTY.
#
# Each library is pinned to an upstream version; the newest Debian revision of
# it that the mirror serves is taken (a security update changes the revision),
# and a stamp keyed by that full version skips it when it is already built.
# The sources come through a private apt configuration (its own deb-src list,
# package lists and cache): the machine's apt configuration is not touched.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
source tools/deps/mpg123-config.sh

triple=x86_64-w64-mingw32
third_party=${CORVANE_WIN_THIRD_PARTY:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane/win-third-party}
prefix=$third_party/prefix
jobs=${JOBS:-$(nproc)}

# source package, upstream version pinned, how it is built
libraries=(
  "libsdl2 2.26.5+dfsg cmake"
  "mpg123 1.31.2 autotools"
  "libjpeg-turbo 2.1.5 cmake"
  "libpng1.6 1.6.39 cmake"
)

install_toolchain() {
  local packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  libz-mingw-w64-dev wine64 nasm cmake ninja-build make pkg-config xz-utils bzip2 zip)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}" >&2
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
}

# The private apt: deb-src lines for the suites the machine's own sources name.
apt_dir=$third_party/apt
apt_options=(
  -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o Dir::State::status=/var/lib/dpkg/status -o APT::Sandbox::User=root
)
apt_ready=0
private_apt_update() {
  [ $apt_ready -eq 1 ] && return
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local mirror=http://deb.debian.org/debian security=http://deb.debian.org/debian-security
  local found
  found=$(grep -rhoE 'https?://[^ ]*/debian/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
            /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1 | tr -d ' ' || true)
  [ -n "$found" ] && mirror=${found%/}
  found=$(grep -rhoE 'https?://[^ ]*/debian-security/?( |$)' /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
            /etc/apt/sources.list.d/*.list 2>/dev/null | head -n1 | tr -d ' ' || true)
  [ -n "$found" ] && security=${found%/}
  cat > "$apt_dir/sources.list" <<EOF
deb-src $mirror bookworm main
deb-src $mirror bookworm-updates main
deb-src $security bookworm-security main
EOF
  apt-get "${apt_options[@]}" update -qq
  apt_ready=1
}

# Debian versions of a source package whose upstream part is $2, newest first.
debian_versions() {
  apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -u |
    while read -r v; do
      local upstream=${v#*:}
      upstream=${upstream%-*}
      [ "$upstream" = "$2" ] && echo "$v"
    done | sort -r -V
}

# Downloads the source package and checks every file the .dsc lists against its
# SHA-256 (the mirror may lack the upstream signatures, which are not needed).
fetch_source() {
  local package=$1 version=$2 dir=$3
  mkdir -p "$dir"
  (cd "$dir" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$version" >/dev/null 2>&1 || true)
  local dsc=$dir/${package}_${version#*:}.dsc
  [ -f "$dsc" ] || return 1
  local sum size name ok=0
  while read -r sum size name; do
    case $name in *.asc) continue ;; esac
    [ -f "$dir/$name" ] || return 1
    echo "$sum  $dir/$name" | sha256sum --quiet -c - || return 1
    ok=1
  done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc")
  [ $ok -eq 1 ]
}

# Unpacks the upstream tarball and applies Debian's patches in series order.
unpack_source() {
  local dir=$1 tree=$2
  rm -rf "$tree"
  mkdir -p "$tree"
  tar -xf "$(ls "$dir"/*.orig.tar.* | grep -v '\.asc$' | head -n1)" -C "$tree" --strip-components=1
  tar -xf "$dir"/*.debian.tar.* -C "$tree"
  if [ -f "$tree/debian/patches/series" ]; then
    local patch
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$tree/debian/patches/series" | while read -r patch _; do
      patch -d "$tree" -p1 -s --no-backup-if-mismatch < "$tree/debian/patches/$patch"
    done
  fi
}

cmake_build() {
  local tree=$1 package=$2
  shift 2
  cmake -S "$tree" -B "$tree/build-win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$tree/configure.log"
  cmake --build "$tree/build-win" -j"$jobs" >"$tree/build.log"
  cmake --install "$tree/build-win" >"$tree/install.log"
}

build_library() {
  local package=$1 tree=$2
  case $package in
    libsdl2)
      cmake_build "$tree" "$package" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF ;;
    libjpeg-turbo)
      cmake_build "$tree" "$package" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DREQUIRE_SIMD=ON ;;
    libpng1.6)
      cmake_build "$tree" "$package" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY="/usr/$triple/lib/libz.a" -DZLIB_INCLUDE_DIR="/usr/$triple/include" ;;
    mpg123)
      # Configured as for every platform (tools/deps/mpg123-config.sh), with
      # both large-file names, as Debian's build has them.
      (cd "$tree" && ./configure --host=$triple CC=$triple-gcc-posix --prefix="$prefix" \
          --enable-lfs-alias "${MPG123_CONFIGURE[@]}" CFLAGS="$MPG123_CFLAGS" >configure.log &&
        make -j"$jobs" >build.log && make install >install.log) ;;
  esac
}

# The libraries' pkg-config and CMake files name the prefix they were
# installed into: a cache moved or copied elsewhere is pointed at its place.
relocate_prefix() {
  local pc old
  for pc in "$prefix"/lib/pkgconfig/*.pc; do
    [ -f "$pc" ] || continue
    old=$(sed -n 's/^prefix=//p' "$pc")
    [ -n "$old" ] && [ "$old" != "$prefix" ] || continue
    grep -rlF "$old" "$prefix/lib/pkgconfig" "$prefix/lib/cmake" "$prefix/bin" 2>/dev/null |
      while read -r file; do
        case $file in *.pc|*.cmake|*-config) sed -i "s|$old|$prefix|g" "$file" ;; esac
      done
  done
}

install_toolchain
mkdir -p "$third_party/stamps" "$prefix"
# libmpg123's stamp also names a digest of its configuration, so a changed
# configuration builds it again.
recipe_tag() {
  [ "$1" = mpg123 ] && echo "@$(sha256sum tools/deps/mpg123-config.sh | cut -c1-12)"
  return 0
}

for entry in "${libraries[@]}"; do
  read -r package upstream _ <<<"$entry"
  tag=$(recipe_tag "$package")
  if ls "$third_party/stamps/$package="*"$upstream"*"$tag" >/dev/null 2>&1; then
    echo "$package: built ($(basename "$(ls "$third_party/stamps/$package="* | head -n1)"))" >&2
    continue
  fi
  private_apt_update
  fetched=""
  for version in $(debian_versions "$package" "$upstream"); do
    if fetch_source "$package" "$version" "$third_party/sources/$package"; then
      fetched=$version
      break
    fi
  done
  if [ -z "$fetched" ]; then
    echo "windows-deps.sh: no source of $package $upstream could be fetched from the mirror" >&2
    exit 1
  fi
  echo "$package: building $fetched for $triple" >&2
  start=$SECONDS
  tree=$third_party/build/$package
  unpack_source "$third_party/sources/$package" "$tree"
  build_library "$package" "$tree"
  rm -f "$third_party/stamps/$package="*
  touch "$third_party/stamps/$package=$fetched$tag"
  echo "$package: built in $((SECONDS - start)) s" >&2
done
relocate_prefix
