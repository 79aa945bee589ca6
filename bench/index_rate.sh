#!/bin/bash
# The line index against wc -l on logs of 48-byte lines of about 1, 60 and
# 1,000 MB, in one run: the time of `soramit-batch index FILE` and of
# `wc -l FILE`, each writing its count to a real file (both read the log from
# the page cache, warmed first), the ratio, and soramit-batch's peak resident
# size with the index's bytes a line (the growth of the peak over an empty
# file, divided by the lines).
#   bench/index_rate.sh [BUILD_DIR]
# INDEX_SIZES lists the sizes in MB (default "1 60 1000").  The logs are made
# once in $SORAMIT_BENCH_CACHE (default $TMPDIR/soramit-bench-cache, else
# /tmp/soramit-bench-cache) and kept there for the next run and for the other
# benchmarks that want a large log; delete the folder to free the space.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
SIZES="${INDEX_SIZES:-1 60 1000}"
CACHE="${SORAMIT_BENCH_CACHE:-${TMPDIR:-/tmp}/soramit-bench-cache}"
mkdir -p "$CACHE"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-index-rate-XXXXXX")"
trap 'rm -rf "$T"' EXIT

# One MB of a board's log, 48 bytes a line with its line feed: a date, a
# time, a host, a process and a message, each line different.
unit="$CACHE/log48-unit.log"
if [ ! -s "$unit" ]; then
    awk 'BEGIN {
        split("login logout post mail read list", what, " ")
        for (i = 0; i < 1000000 / 48; i++) {
            line = sprintf("2026/12/%02d %02d:%02d:%02d bbs%d %-6s %06d", 1 + i % 28, i / 3600 % 24,
                           i / 60 % 60, i % 60, i % 7, what[1 + i % 6], i)
            printf "%-47.47s\n", line
        }
    }' > "$unit.part"
    mv "$unit.part" "$unit"
fi
log() {  # the path of the log of about $1 MB, made from the unit when missing
    local path="$CACHE/log48-$1m.log"
    if [ ! -s "$path" ]; then
        for _ in $(seq 1 "$1"); do cat "$unit"; done > "$path.part"
        mv "$path.part" "$path"
    fi
    echo "$path"
}

mean() {  # the mean seconds of the shell command $1, after warming the cache
    hyperfine -S bash --style none --warmup 3 --min-runs 15 --export-csv "$T/h.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $2 }' "$T/h.csv"
}
peak() {  # the peak resident size in KiB of soramit-batch index on $1
    /usr/bin/time -f '%M' -o "$T/rss" "$BATCH" index "$1" > "$T/count"
    cat "$T/rss"
}

: > "$T/empty.log"
base=$(peak "$T/empty.log")
printf '%-22s %10s %12s %12s %7s %12s %10s\n' "log" "lines" "wc -l (ms)" "index (ms)" "ratio" "peak RSS" "B/line"
for mb in $SIZES; do
    f="$(log "$mb")"
    lines=$(wc -l < "$f")
    counted=$("$BATCH" index "$f")
    [ "$counted" = "$lines" ] || { echo "index counted $counted lines of $f, wc -l $lines" >&2; exit 1; }
    w=$(mean "wc -l $f > $T/wc.out")
    s=$(mean "$BATCH index $f > $T/index.out")
    rss=$(peak "$f")
    awk -v n="$(basename "$f") ($(($(stat -c %s "$f") / 1000000)) MB)" -v l="$lines" -v w="$w" -v s="$s" \
        -v r="$rss" -v b="$base" 'BEGIN {
            printf "%-22s %10d %12.1f %12.1f %6.2fx %9.1f MB %10.2f\n", n, l, w * 1000, s * 1000, s / w,
                   r / 1024, (r - b) * 1024 / l
        }'
done
printf '(ratio = index time / wc -l time, below 1 faster than wc -l; peak RSS of soramit-batch index, %.1f MB on an empty file;\n' "$(awk -v b="$base" 'BEGIN { print b / 1024 }')"
echo " B/line = its growth over the empty file per line of the log)"
