#!/bin/bash
# soramit-batch convert against nkf and iconv (JIS and EUC to Shift-JIS) and
# against tr and sed (line ends), on the same generated 60,000-line logs in
# one run; prints each time and the ratio to the fastest peer.
#   bench/compare_convert.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-XXXXXX")"
trap 'rm -rf "$T"' EXIT

for enc in sjis jis euc; do
    for _ in $(seq 1 300); do cat "$ROOT/samples/capture-$enc.log"; done | head -n 60000 > "$T/$enc.log" || true
done
# A log with one-byte line ends for the CR LF direction.
tr -d '\r' < "$T/sjis.log" > "$T/lf.log"

# Every command writes its result to a file; ours also flushes it to the disk.
mean() {
    hyperfine --style none --warmup 3 --min-runs 15 --export-csv "$T/h.csv" "$@" >/dev/null
    awk -F, 'NR == 2 { print $2 }' "$T/h.csv"
}

row() {  # task, our command, peer name/command pairs...
    local task="$1" ours="$2"
    shift 2
    local s best="" bestname=""
    s=$(mean "$ours")
    printf '%-26s %-28s %9.2f ms\n' "$task" "soramit-batch" "$(awk -v x="$s" 'BEGIN { print x * 1000 }')"
    while [ $# -gt 0 ]; do
        local name="$1" cmd="$2"
        shift 2
        local p
        p=$(mean "$cmd")
        printf '%-26s %-28s %9.2f ms\n' "" "$name" "$(awk -v x="$p" 'BEGIN { print x * 1000 }')"
        if [ -z "$best" ] || awk -v a="$p" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$p; bestname=$name; fi
    done
    awk -v s="$s" -v b="$best" -v n="$bestname" \
        'BEGIN { printf "%-26s ratio to the fastest peer (%s): %.2fx\n\n", "", n, s / b }'
}

echo "60,000-line logs: $(stat -c %s "$T/jis.log") bytes (JIS), $(stat -c %s "$T/euc.log") bytes (EUC)"
echo
row "JIS -> Shift-JIS" "$BATCH convert nippon --code 2 -o $T/o1 $T/jis.log" \
    "nkf -J -s" "nkf -J -s $T/jis.log > $T/p1" \
    "iconv ISO-2022-JP..SHIFT_JIS" "iconv -f ISO-2022-JP -t SHIFT_JIS $T/jis.log > $T/p2"
row "EUC -> Shift-JIS" "$BATCH convert nippon --code 1 -o $T/o2 $T/euc.log" \
    "nkf -E -s" "nkf -E -s $T/euc.log > $T/p3" \
    "iconv EUC-JP..SHIFT_JIS" "iconv -f EUC-JP -t SHIFT_JIS $T/euc.log > $T/p4"
row "CR LF -> LF" "$BATCH convert lf -o $T/o3 $T/sjis.log" \
    "tr -d '\\r'" "tr -d '\\r' < $T/sjis.log > $T/p5" \
    "sed 's/\\r\$//'" "sed 's/\\r\$//' $T/sjis.log > $T/p6"
row "LF -> CR LF" "$BATCH convert crlf -o $T/o4 $T/lf.log" \
    "sed 's/\$/\\r/'" "sed 's/\$/\\r/' $T/lf.log > $T/p7"
echo "(ratio below 1: soramit-batch is faster)"
