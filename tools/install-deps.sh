#!/usr/bin/env bash
# Installs what building, playing and testing the show need, from Debian's
# packages. Only what is missing is installed; needs root or sudo for that.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  # dpkg-source unpacks libmpg123's source package (tools/native-deps.sh), whose
  # version is the one libmpg123-dev has; dpkg-shlibdeps (the package) comes with it.
  dpkg-dev
  libsdl2-dev libmpg123-dev libjpeg62-turbo-dev libpng-dev libfreetype-dev fonts-dejavu-core fonts-dejavu-extra libmp3lame-dev
  libgtest-dev libbenchmark-dev
  jq  # bench/run.sh reads the kernel benchmarks' JSON
  ffmpeg
)
for need in "$@"; do
  case $need in
    --test)
      # The tests compare against the reference command-line decoders and encoders
      # and open a real window on a virtual X server.
      packages+=(lame imagemagick netpbm xvfb xauth clang)
      packages+=(libclang-rt-14-dev)  # libFuzzer and the sanitizer runtimes for clang, for the fuzz targets
      ;;
    --package) ;;  # dpkg-dev, for dpkg-shlibdeps, is in the list above
    --check-install)
      # The install check reads the manual page, looks at the screenshot and
      # checks the package, the desktop entry and the metainfo with Debian's
      # and freedesktop's checkers.
      packages+=(man-db lintian desktop-file-utils appstream imagemagick)
      ;;
    --web|--web-test)
      # The browser's build: Emscripten (with the parser its optimizer needs),
      # and Python to serve the page.
      packages+=(emscripten node-acorn nodejs python3)
      # The page's tests drive Debian's Chromium through its DevTools protocol.
      if [ "$need" = --web-test ]; then packages+=(chromium python3-websocket); fi
      ;;
    # The Windows stage's window checks: a virtual X server, screenshots, and
    # a click on a message box's OK.
    --windows-test) packages+=(xvfb xauth imagemagick xdotool) ;;
    *) echo "install-deps.sh: unknown need $need (--test, --package, --check-install, --web, --web-test, --windows-test)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
