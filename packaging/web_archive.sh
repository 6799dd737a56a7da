#!/usr/bin/env bash
# Packs the browser page's static site into one archive that any web server serves once it is
# unpacked: the names sorted, every member owned by 0/0 and stamped with the commit's time, no
# group or other write permission whatever the umask, GNU format (no pax headers carrying times),
# xz in one thread. Two clean trees of one commit give the same bytes.
# Usage: web_archive.sh SITE-FOLDER OUTPUT TOP-FOLDER-NAME EPOCH
set -euo pipefail
site=$1 output=$2 top=$3 epoch=$4
[ -f "$site/index.html" ] || {
    echo "web_archive.sh: no page in $site: build the page first (scripts/web.sh --build)" >&2
    exit 1
}
partial=$output.partial
LC_ALL=C tar --create --format=gnu --sort=name --mtime="@$epoch" --owner=0 --group=0 \
    --numeric-owner --mode='a+rX,u+w,go-w' --transform="s,^\\.,$top," -C "$site" . |
    xz -T1 -c >"$partial"
mv "$partial" "$output"
echo "Wrote $output"
