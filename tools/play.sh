#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine and plays the show.
# Any arguments go to the program (for example --window, or /v 2 /fps).
# Without a display the show is rendered to a video file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  video="$PWD/build/corvane.mp4"
  echo "There is no display on this machine (neither DISPLAY nor WAYLAND_DISPLAY is set),"
  echo "so the show is rendered to a video instead: $video"
  args=()
  for a in "$@"; do
    case $a in --window|--stretch) ;; *) args+=("$a") ;; esac
  done
  build/demo --video "$video" "${args[@]}"
  echo "The show is in $video; open it with any video player."
  exit 0
fi
exec build/demo "$@"
