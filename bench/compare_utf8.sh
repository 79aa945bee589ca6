#!/bin/bash
# soramit-batch convert utf8 against iconv -f CP932 -t UTF-8, side by side,
# on the same Shift-JIS capture log of about 60 MB (the 60,000-line log made
# from the sample, repeated), and on the JIS log of the same size against
# iconv -f ISO-2022-JP -t UTF-8.  Whole processes, warm cache; every output
# is a real file flushed to the disk (`sync FILE` after iconv, as ours
# flushes its own).  Prints a table: our time, iconv's, the ratio (ours /
# iconv's; below 1 means soramit-batch is faster), and whether the bytes
# are the same.
#   bench/compare_utf8.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-utf8-XXXXXX")"
trap 'rm -rf "$T"' EXIT

for enc in sjis jis; do
    for _ in $(seq 1 300); do cat "$ROOT/samples/capture-$enc.log"; done | head -n 60000 > "$T/$enc.60k" || true
    copies=$(( (60000000 + $(stat -c %s "$T/$enc.60k") / 2) / $(stat -c %s "$T/$enc.60k") ))
    for _ in $(seq 1 "$copies"); do cat "$T/$enc.60k"; done > "$T/$enc.log"
done

declare -A MEAN
mean() {
    hyperfine --style none --warmup 3 --min-runs 15 --export-csv "$T/h.csv" "$2" >/dev/null
    MEAN[$1]=$(awk -F, 'NR == 2 { print $2 }' "$T/h.csv")
}

mean sjis "$BATCH convert utf8 -o $T/o1 $T/sjis.log"
mean sjis_iconv "iconv -f CP932 -t UTF-8 $T/sjis.log > $T/p1 && sync $T/p1"
mean jis "$BATCH convert utf8 --code 2 -o $T/o2 $T/jis.log"
mean jis_iconv "iconv -f ISO-2022-JP -t UTF-8 $T/jis.log > $T/p2 && sync $T/p2"

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }
ms() { awk -v s="${MEAN[$1]}" 'BEGIN { printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="${MEAN[$1]}" -v b="${MEAN[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
same() { cmp -s "$1" "$2" && echo "same bytes" || echo "DIFFERENT"; }

echo "| job, input | ours | iconv | ratio | wanted | output |"
echo "|---|---|---|---|---|---|"
printf '| SJIS → UTF-8, %s | %s | %s | %s | ≤ 0.50 | %s |\n' "$(mb "$T/sjis.log")" "$(ms sjis)" "$(ms sjis_iconv)" \
    "$(ratio sjis sjis_iconv)" "$(same "$T/o1" "$T/p1")"
printf '| JIS → UTF-8, %s | %s | %s | %s | | %s |\n' "$(mb "$T/jis.log")" "$(ms jis)" "$(ms jis_iconv)" \
    "$(ratio jis jis_iconv)" "$(same "$T/o2" "$T/p2")"
echo "(ratio = soramit-batch time / iconv's; the JIS row's iconv converts JIS to UTF-8 directly)"
