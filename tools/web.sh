#!/usr/bin/env bash
# Builds the show for a web browser into build-web/ (a static site: copy it to
# any web host) and serves it at http://127.0.0.1:8000/.
#   tools/web.sh                 installs what is missing, builds, serves
#   tools/web.sh --build-only    the same without serving
# Options for the program go in the page's address after '#', for example
#   http://127.0.0.1:8000/#--start 87 --keys 0:Space
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
for a in "$@"; do
  case $a in
    --build-only) serve=0 ;;
    *) echo "usage: tools/web.sh [--build-only]" >&2; exit 2 ;;
  esac
done
root=$PWD
site=$root/build-web
export NODE_PATH=/usr/share/nodejs   # where Debian's emcc finds acorn

tools/install-deps.sh
tools/install-deps.sh --web
# The data set is made by the native generator, exactly as for the native program.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target data
tools/web-deps.sh
emcmake cmake -S . -B "$site/program" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCORVANE_DATA_DIR="$root/build/data" >/dev/null
cmake --build "$site/program" -j"$(nproc)" --target demo
cp web/index.html web/page.js web/page.css "$site/"
cp "$site/program/web/corvane.js" "$site/program/web/corvane.wasm" "$site/program/web/corvane.data" "$site/"
echo "The page is in $site/ (index.html and what it loads)."
if [ "$serve" -eq 1 ]; then
  echo "Serving it at http://127.0.0.1:8000/ (Ctrl+C to stop)."
  exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
fi
