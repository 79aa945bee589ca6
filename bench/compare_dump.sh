#!/bin/bash
# Runs `soramit-batch dump` side by side with the hex dumpers a user would
# otherwise reach for, on the same 8,388,352-byte random file (the largest
# the binary display shows) in one hyperfine run, and prints the medians,
# the ratios and the copy limit: `cat FILE > OUT; sync OUT` (and dd with
# conv=fsync) of a file of the dump's size, which no dumper writing that
# much can beat by much.
#   bench/compare_dump.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-dump-XXXXXX")"
trap 'rm -rf "$T"' EXIT

file="$T/random8m.bin"
head -c 8388352 /dev/urandom > "$file"
"$BATCH" dump "$file" > "$T/dump.size"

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
# The copy limits come last.
commands+=("cat $T/dump.size > $T/copy1 && sync $T/copy1"
    "dd if=$T/dump.size of=$T/copy2 bs=1M conv=fsync status=none")
hyperfine --style none --warmup 3 --min-runs 20 --export-csv "$T/h.csv" "${commands[@]}" >/dev/null

# The CSV lists the commands in the order given: command,mean,stddev,median,...
awk -F, -v batch="$BATCH " -v file=" $file" -v dir="$T/" -v size="$(stat -c %s "$T/dump.size")" '
    NR == 1 { next }
    {
        name = $1
        sub(batch, "soramit-batch ", name)
        sub(file, "", name)
        sub(/ > .*$/, "", name)
        sub(/ of=.*$/, "", name)
        gsub(dir, "", name)
        names[NR - 1] = name
        times[NR - 1] = $4
        n = NR - 1
    }
    END {
        dump = times[1]
        dumpers = n - 2
        printf "%-34s %10s %10s %14s\n", "command", "ms", "MB/s in", "x dump time"
        for (i = 1; i <= dumpers; i++) {
            printf "%-34s %10.2f %10.1f %13.2fx\n", names[i], times[i] * 1000, 8388352 / times[i] / 1e6,
                   times[i] / dump
        }
        printf "copy limit, a %.1f MB file: cat + sync %.2f ms, dd conv=fsync %.2f ms\n", size / 1e6,
               times[n - 1] * 1000, times[n] * 1000
        printf "soramit-batch dump / copy limit: %.2f (cat), %.2f (dd); wanted at most 1.2\n",
               dump / times[n - 1], dump / times[n]
        print "(medians; x dump time = command time / soramit-batch dump time; above 1 means slower than the dump)"
        for (i = 5; i <= dumpers; i++) {
            if (times[i] <= dump) { print "NOTE: " names[i] " is not slower than soramit-batch dump"; bad = 1 }
        }
        exit bad
    }' "$T/h.csv"
