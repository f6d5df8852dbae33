#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine and plays the show.
# Any arguments go to the program (for example --window, or /v 2 /fps).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display on this machine (neither DISPLAY nor WAYLAND_DISPLAY is set), so the show cannot be shown."
  echo "It can still be rendered without one: build/demo --headless --capture frames/ --capture-at 1,30,100"
  exit 1
fi
exec build/demo "$@"
