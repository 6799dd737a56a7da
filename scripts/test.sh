#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once with warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Last, the fuzz preset runs each reader of outside input for a bounded number of inputs.
# The browser page is built first: the ci preset's tests play it in a headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# The window tests spend most of their time waiting on a virtual display, so even a two-core
# machine runs four of them at once.
test_jobs=$((jobs > 4 ? jobs : 4))
echo "== web: build the page"
scripts/web.sh --build
for preset in ci asan fuzz; do
    echo "== $preset: configure and build"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    echo "== $preset: test"
    ctest --preset "$preset" -j "$test_jobs"
done
