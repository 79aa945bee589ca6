#!/bin/bash
# Runs the simple editor's benchmarks in one run and prints its save of the
# 64 MiB file against `cp` of that file with a flush of the copy, and its
# opening time.  Fails when the save takes more than 1.5 times cp + flush or
# the opening 50 ms or more.
#   bench/compare_editor.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-editor-XXXXXX")"
trap 'rm -rf "$T"' EXIT

"$BUILD/bench_editor" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_format=csv > "$T/b.csv" 2>/dev/null

# name,iterations,real_time,cpu_time,time_unit,...; the medians, in ms.
awk -F, '
    /_median"?,/ {
        name = $1; gsub(/"/, "", name); sub(/_median$/, "", name)
        t[name] = $3
    }
    END {
        open = t["BM_EditorOpen_60LinesAt60000_64MiB"]
        save = t["BM_EditorSave_60LinesAt60000_64MiB"]
        cp = t["BM_CpAndFlush_64MiB"]
        if (open == "" || save == "" || cp == "") { print "benchmarks missing"; exit 1 }
        printf "%-36s %10s\n", "step (median of 5)", "ms"
        printf "%-36s %10.2f\n", "editor open, 60 lines at 60,000", open
        printf "%-36s %10.2f\n", "editor save of the 64 MiB file", save
        printf "%-36s %10.2f\n", "cp + sync of the 64 MiB file", cp
        printf "save / (cp + flush) = %.2f (at most 1.50)\n", save / cp
        bad = 0
        if (save > 1.5 * cp) { print "NOTE: the save takes more than 1.5 times cp + flush"; bad = 1 }
        if (open >= 50) { print "NOTE: the editor takes 50 ms or more to open"; bad = 1 }
        exit bad
    }' "$T/b.csv"
