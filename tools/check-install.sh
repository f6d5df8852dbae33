#!/usr/bin/env bash
# The install stage: installs the build into a scratch prefix and plays the
# installed show from another working directory with no --data; reads the
# installed manual page; checks the desktop entry and the AppStream metainfo
# with their validators; then builds the Debian package and checks its
# contents, its dependencies and lintian's verdict (errors fail the stage,
# warnings are listed).
#
#   tools/check-install.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh --check-install
tools/build.sh >/dev/null

fail() { echo "check-install: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
app=$(sed -n 's/^set(CORVANE_APP_ID \(.*\))$/\1/p' CMakeLists.txt)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)

echo "--- cmake --install into a scratch prefix"
prefix=$scratch/prefix
cmake --install build --prefix "$prefix" >/dev/null
for file in bin/corvane bin/corvane-lite bin/corvane-inspect share/corvane/data/gfx/title1.pcx \
            share/man/man6/corvane.6 share/man/man6/corvane-lite.6 share/man/man6/corvane-inspect.6 \
            "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
            "share/icons/hicolor/16x16/apps/$app.png" "share/icons/hicolor/256x256/apps/$app.png"; do
  [ -e "$prefix/$file" ] || fail "not installed: $file"
done
[ ! -e "$prefix/share/corvane/data/contact" ] || fail "the contact sheets were installed"

echo "--- the installed show, from another folder, without --data"
mkdir "$scratch/elsewhere"
(cd "$scratch/elsewhere" && "$prefix/bin/corvane" --headless --end 3) || fail "the installed corvane failed"
(cd "$scratch/elsewhere" && "$prefix/bin/corvane-lite" --headless --end 1) || fail "the installed corvane-lite failed"
[ "$("$prefix/bin/corvane" --version)" = "corvane $version" ] || fail "corvane --version does not say $version"
[ -z "$(ls -A "$scratch/elsewhere")" ] || fail "the show left files in its working directory"

echo "--- the screenshot the metainfo names, from the installed show"
metainfo=$prefix/share/metainfo/$app.metainfo.xml
shot=$(sed -n 's#.*<image[^>]*>.*/\([^/<]*\)</image>.*#\1#p' "$metainfo")
shot_time=$(sed -n 's/^corvane-t\([0-9]*\)-640x480\.png$/\1/p' <<<"$shot")
[ -n "$shot_time" ] || fail "the metainfo names no screenshot of the form corvane-tSECONDS-640x480.png"
"$prefix/bin/corvane" --headless --start "$shot_time" --end "$shot_time.05" --capture "$scratch/shot" \
  --capture-at "$shot_time" /v 3 /b 1 >/dev/null
mkdir -p build/screenshots
mv "$scratch"/shot/frame_*.png "build/screenshots/$shot"
read -r w h colours <<<"$(identify -format '%w %h %k' "build/screenshots/$shot")"
[ "$w x $h" = "640 x 480" ] && [ "$colours" -gt 1000 ] || fail "screenshot $shot: $w x $h, $colours colours"
echo "screenshot: build/screenshots/$shot ($colours colours)"

echo "--- the manual pages"
for page in corvane corvane-lite corvane-inspect; do
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/$page.6" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.6: $warnings"
done
MANWIDTH=80 man -l "$prefix/share/man/man6/corvane.6" | grep -q "$prefix/share/corvane/data" ||
  fail "corvane.6 does not name the installed data folder"

echo "--- desktop entry and metainfo"
desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml"

echo "--- the Debian package"
deb=$(tools/package.sh)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "corvane_${version}_${arch}.deb" ] || fail "unexpected package name $deb"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || fail "no libsdl2 in Depends: $(dpkg-deb -f "$deb" Depends)"
[ "$(dpkg-deb -f "$deb" Recommends)" = ffmpeg ] || fail "ffmpeg is not recommended"
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/games/corvane ./usr/games/corvane-lite ./usr/games/corvane-inspect \
            ./usr/share/corvane/data/gfx/title1.pcx ./usr/share/man/man6/corvane.6.gz \
            ./usr/share/man/man6/corvane-lite.6.gz ./usr/share/doc/corvane/copyright \
            ./usr/share/doc/corvane/changelog.gz "./usr/share/applications/$app.desktop" \
            "./usr/share/metainfo/$app.metainfo.xml" "./usr/share/icons/hicolor/48x48/apps/$app.png"; do
  grep -qxF "$file" <<<"$contents" || fail "not in the package: $file"
done
grep -q '^\./usr/bin/\|^\./usr/local/' <<<"$contents" && fail "the package has files outside the Debian layout"
echo "package: $deb ($(dpkg-deb -c "$deb" | wc -l) entries)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

echo "--- lintian"
lintian_out=$(lintian --tag-display-limit 0 "$deb" || true)
echo "${lintian_out:-(nothing)}"
grep -q '^E: ' <<<"$lintian_out" && fail "lintian found errors"
echo "check-install: all passed"
