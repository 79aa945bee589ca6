#!/bin/bash
# Runs soramit-batch side by side with the tools a user would otherwise
# reach for, on the same generated files in one go, and prints the ratios:
# the two run in turn, one run of each a round (bench/alternate.sh), and
# each time is the median of at least 31 rounds.
#   bench/compare.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-XXXXXX")"
trap 'rm -rf "$T"' EXIT

# The same files the benchmark programs make: a 60,000-line capture log
# (the sample log repeated) and 64 MiB of 1,000-byte lines.
log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$ROOT/samples/capture-sjis.log"; done | head -n 60000 > "$log" || true
big="$T/big64m.log"
line="$(printf '%0999d' 0 | tr 0 x)"
yes "$line" | head -c $((64 << 20)) > "$big" || true

# shellcheck source=bench/alternate.sh
. "$ROOT/bench/alternate.sh"
printf '%-34s %12s %12s %8s\n' "file" "wc -l (ms)" "index (ms)" "ratio"
for f in "$log" "$big"; do
    size=$(stat -c %s "$f")
    # Both in turn, run by run, each writing its count to a file.
    ALTERNATE_DIRECT=1 alternate 31 "wc -l $f" "$BATCH index $f"
    awk -v n="$(basename "$f") ($((size / 1024)) KiB)" -v w="${MEDIANS[0]}" -v s="${MEDIANS[1]}" \
        'BEGIN { printf "%-34s %12.2f %12.2f %7.2fx\n", n, w * 1000, s * 1000, s / w }'
done
echo "(median of at least 31 rounds; ratio = index time / wc -l time; below 1 means faster than wc -l)"
