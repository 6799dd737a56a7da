#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once with warnings as errors,
# once under AddressSanitizer and UndefinedBehaviorSanitizer.
# Last, the fuzz preset runs each reader of outside input for a bounded number of inputs.
# The browser page is built first: the ci preset's tests play it in a headless Chromium.
#   --fresh-root   run all of it inside a fresh, minimal Debian 12 root instead of on this
#                  machine (scripts/fresh_root.sh; needs root or sudo, and the network to the
#                  Debian mirror). Should the root not be made at all, it says so and runs here.
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
    --fresh-root)
        status=0
        scripts/fresh_root.sh scripts/test.sh || status=$?
        [ "$status" -eq 100 ] || exit "$status"
        echo "test.sh: no fresh Debian root could be made (see above); running on this machine instead" >&2
        ;;
    "") ;;
    *)
        echo "test.sh: unknown argument: $1 (--fresh-root)" >&2
        exit 2
        ;;
esac

scripts/install-deps.sh
# Every package the tests need is installed by now, so a test that finds a tool missing fails
# instead of skipping: the package list lacks it.
export TESSARY_TOOLS_REQUIRED=1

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
