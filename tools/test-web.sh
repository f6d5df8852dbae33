#!/usr/bin/env bash
# The web stage of CI: builds the page (tools/web.sh --build-only) and runs
# its tests in Debian's Chromium, headless, against a local server, comparing
# with the native program's headless frames and sound.
#   tools/test-web.sh [--measure] [--shots DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --web-test
tools/web.sh --build-only
exec /usr/bin/python3 tests/web/page_test.py --site build-web --demo build/demo "$@"
