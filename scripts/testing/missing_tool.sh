#!/bin/sh
# Stands for a test whose tools were not found when the build was configured: skipped (77)
# when ctest is run by hand, failed under the test command, which has installed every package
# of scripts/debian-packages.txt by then and says so with TESSARY_TOOLS_REQUIRED.
# Usage: missing_tool.sh WHAT-IS-MISSING
echo "$1 not found: install the missing Debian packages with scripts/install-deps.sh"
[ -n "${TESSARY_TOOLS_REQUIRED:-}" ] && exit 1
exit 77
