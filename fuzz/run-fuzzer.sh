#!/usr/bin/env bash
# Runs one fuzz target for a number of seconds on a copy of its seeds, so that
# the inputs it adds never land in the repository; an input that breaks the
# code is kept in findings/ beside the copy, and the run fails.
# Usage: run-fuzzer.sh TARGET SEEDS WORK SECONDS [WHY NOT BUILT]
# Exits 77, which CTest counts as skipped, when the target could not be built here.
set -euo pipefail
target=$1 seeds=$2 work=$3 seconds=$4 unbuilt=${5:-}

if [ -n "$unbuilt" ]; then
    echo "Skipped: the fuzz targets were not built: $unbuilt"
    exit 77
fi
if [ ! -x "$target" ]; then
    echo "$target is missing: cmake --build <build> --target quillmere_fuzzers" >&2
    exit 1
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
cp -R "$seeds/." "$work/corpus/"
export UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}"
# -timeout: an input that takes seconds is a hang. -error_exitcode: libFuzzer's
# own is 77, which would read as skipped.
"$target" -max_total_time="$seconds" -timeout=10 -error_exitcode=1 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$work/corpus"
