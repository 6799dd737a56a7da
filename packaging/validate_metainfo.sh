#!/usr/bin/env bash
# Validates a metainfo file as strictly as appstreamcli --strict does (every issue above
# "pedantic" fails), with one exception for the validator of Debian 12: AppStream before 1.0 does
# not know the <developer> element that 1.0 puts in place of <developer_name>, and reports it as
# an unknown tag. Later validators know it, so there the exception never applies.
set -euo pipefail
appstreamcli=$1 metainfo=$2

status=0
report=$("$appstreamcli" validate --no-net --format=yaml "$metainfo" 2>&1) || status=$?
validator=$(sed -n 's/^Validator: //p' <<<"$report")
faults=$(awk -v old_validator="$([[ $validator == 0.* ]] && echo 1 || echo 0)" '
    function judge() {
        if (tag == "") return
        if (severity == "pedantic") return
        if (old_validator && tag == "unknown-tag" && hint == "developer") return
        printf "%s (%s) at line %s: %s\n", tag, severity, line, hint
    }
    /^- tag: / { judge(); tag = $3; severity = hint = line = ""; next }
    /^  severity: / { severity = $2 }
    /^  hint: / { hint = $2 }
    /^  line: / { line = $2 }
    END { judge() }
' <<<"$report")
if [ -z "$faults" ] && [ $status -ne 0 ]; then
    faults="appstreamcli failed with status $status"
fi
if [ -n "$faults" ]; then
    "$appstreamcli" validate --no-net --strict --explain "$metainfo" || true
    echo "FAIL: $(basename "$metainfo"): $faults" >&2
    exit 1
fi
echo "$(basename "$metainfo"): valid for AppStream $validator"
