#!/usr/bin/env bash
# Runs one libFuzzer target for ctest, in one of two modes:
#   replay  FUZZER DIR...                       each file in the folders once (seeds, regressions)
#   explore FUZZER WORK RUNS REGRESSIONS DIR... -- FLAGS...
#                                               RUNS new inputs grown from the folders' files
# An input that breaks the reader is kept in WORK/crashes/; the message says where it goes.
set -euo pipefail
mode=$1 fuzzer=$2
shift 2

inputs_of() {  # folders -> their input files; notes for people (*.md) are not inputs
    local folder
    for folder in "$@"; do
        [ -d "$folder" ] && find "$folder" -type f ! -name '*.md' | sort
    done
    return 0
}

case $mode in
    replay)
        mapfile -t files < <(inputs_of "$@")
        if [ ${#files[@]} -eq 0 ]; then
            echo "no inputs in $*" >&2
            exit 1
        fi
        # Any failure is 1: libFuzzer's own code for a crash is 77, which ctest could take for
        # a skip where a test declares that code.
        "$fuzzer" "${files[@]}" || exit 1
        ;;
    explore)
        work=$1 runs=$2 regressions=$3
        shift 3
        folders=()
        while [ $# -gt 0 ] && [ "$1" != -- ]; do
            folders+=("$1")
            shift
        done
        [ $# -gt 0 ] && shift
        rm -rf "$work"
        mkdir -p "$work/grown" "$work/crashes"
        existing=()
        for folder in "${folders[@]}"; do [ -d "$folder" ] && existing+=("$folder"); done
        [ -d "$regressions" ] && existing+=("$regressions")
        # The first folder is where libFuzzer adds what it grows: the scratch one.
        status=0
        "$fuzzer" -runs="$runs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="$work/crashes/" "$@" "$work/grown" "${existing[@]}" || status=$?
        [ $status -eq 0 ] && exit 0
        echo >&2
        echo "The fuzzer found an input that breaks the reader (kept in $work/crashes/)." >&2
        echo "Fix the reader, then commit the input under $regressions/ so that the replay" >&2
        echo "test keeps trying it." >&2
        exit 1
        ;;
    *)
        echo "unknown mode $mode" >&2
        exit 2
        ;;
esac
