#!/usr/bin/env bash
# Builds the Debian package build/corvane_VERSION_ARCH.deb from the install
# tree, laid out as Debian's own games are: the programs in /usr/games, the
# manual pages in section 6, the package in section games. The version is the
# CMake project version (the one --version prints); the run-time dependencies
# are the ones dpkg-shlibdeps finds in the programs, with ffmpeg recommended
# for rendering videos. Prints the package's path.
#
#   tools/package.sh
# Maintainer: DEBFULLNAME and DEBEMAIL as for Debian's own tools.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh --package >&2
tools/build.sh >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
arch=$(dpkg --print-architecture)
maintainer="${DEBFULLNAME:-Corvane developers} <${DEBEMAIL:-corvane@corvane.com}>"
# Every date in the package is the last commit's, so the same sources give
# the same package.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
[ -n "$version" ] || { echo "package.sh: no project version in build/CMakeCache.txt" >&2; exit 1; }

# The package's tree is laid out where Debian's tools expect it in a source
# folder: debian/corvane with its DEBIAN folder, beside a minimal
# debian/control, which is how dpkg-shlibdeps knows the programs' package.
work=$root/build/package
stage=$work/debian/corvane
rm -rf "$work"
mkdir -p "$stage/DEBIAN"
printf 'Source: corvane\n\nPackage: corvane\nArchitecture: any\n' > "$work/debian/control"
umask 022
DESTDIR=$stage cmake --install build --prefix /usr >/dev/null
# Debian's games keep their programs in /usr/games; the data stays reachable
# as ../share/corvane/data from there.
mv "$stage/usr/bin" "$stage/usr/games"
# What dh_strip takes out of a program.
for program in "$stage"/usr/games/*; do
  strip --strip-unneeded --remove-section=.comment --remove-section=.note "$program"
done

# Manual pages compressed, the alias following them.
man=$stage/usr/share/man/man6
gzip -9n "$man/corvane.6" "$man/corvane-inspect.6"
rm "$man/corvane-lite.6"
ln -s corvane.6.gz "$man/corvane-lite.6.gz"

doc=$stage/usr/share/doc/corvane
mkdir -p "$doc"
cp packaging/debian/copyright "$doc/copyright"
overrides=$stage/usr/share/lintian/overrides
mkdir -p "$overrides"
cp packaging/debian/lintian-overrides "$overrides/corvane"
{
  echo "corvane ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -R -u -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n > "$doc/changelog.gz"

depends=$(cd "$work" && dpkg-shlibdeps -O debian/corvane/usr/games/* | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

{
  echo "Package: corvane"
  echo "Version: $version"
  echo "Architecture: $arch"
  echo "Maintainer: $maintainer"
  echo "Installed-Size: $(du -sk --apparent-size "$stage/usr" | cut -f1)"
  echo "Depends: $depends"
  echo "Recommends: ffmpeg"
  echo "Section: games"
  echo "Priority: optional"
  cat packaging/debian/description
} > "$stage/DEBIAN/control"
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

deb=build/corvane_${version}_${arch}.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$root/$deb"
