#!/bin/bash
# Runs `soramit-batch dump` side by side with the hex dumpers a user would
# otherwise reach for, on the same 8,388,352-byte random file (the largest
# the binary display shows) in one hyperfine run, and prints the ratios.
#   bench/compare_dump.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-dump-XXXXXX")"
trap 'rm -rf "$T"' EXIT

file="$T/random8m.bin"
head -c 8388352 /dev/urandom > "$file"

commands=(
    "$BATCH dump $file"
    "$BATCH dump --32 $file"
    "$BATCH binary $file"
    "$BATCH extended $file"
    "xxd $file"
    "xxd -g4 -u $file"
    "hexdump -C $file"
)
# Each dump goes to a file of its own and is flushed, as a user keeps it: a
# dumper writing to /dev/null may take short cuts that a real file forbids.
for i in "${!commands[@]}"; do
    commands[i]="${commands[i]} > $T/out$i && sync $T/out$i"
done
hyperfine --style none --warmup 3 --min-runs 20 --export-csv "$T/h.csv" "${commands[@]}" >/dev/null

# The CSV lists the commands in the order given: command,mean,stddev,...
awk -F, -v batch="$BATCH " -v file=" $file" '
    NR == 1 { next }
    {
        name = $1
        sub(batch, "soramit-batch ", name)
        sub(file, "", name)
        sub(/ > .*$/, "", name)
        names[NR - 1] = name
        means[NR - 1] = $2
        n = NR - 1
    }
    END {
        dump = means[1]
        printf "%-28s %10s %10s %14s\n", "command", "ms", "MB/s", "x dump time"
        for (i = 1; i <= n; i++) {
            printf "%-28s %10.2f %10.1f %13.2fx\n", names[i], means[i] * 1000, 8388352 / means[i] / 1e6,
                   means[i] / dump
        }
        print "(x dump time = command time / soramit-batch dump time; above 1 means slower than the dump)"
        for (i = 5; i <= n; i++) {
            if (means[i] <= dump) { print "NOTE: " names[i] " is not slower than soramit-batch dump"; bad = 1 }
        }
        exit bad
    }' "$T/h.csv"
