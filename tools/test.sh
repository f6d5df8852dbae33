#!/usr/bin/env bash
# Sets up everything on a fresh Debian machine, builds, and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --test
tools/build.sh
cd build
ctest --output-on-failure -j"$(nproc)"
