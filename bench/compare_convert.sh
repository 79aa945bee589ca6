#!/bin/bash
# soramit-batch against the tools a user would otherwise reach for, in one
# run, on the same generated files: the Japanese conversions (iconv, nkf)
# and the line-end rewrites (tr, sed) on capture logs of about 60 MB — the
# 60,000-line log repeated —, restoration of a binary display file (xxd -r
# -p) and the dump (xxd) of an 8,388,352-byte random file.  Whole processes,
# warm cache.  Every command that writes a file flushes it to the disk as
# ours does (`sync FILE` after the peers); the dumps too, each to a file of its own.
# Prints a table: our time, the peer's, and the ratio (ours / peer's; below
# 1 means soramit-batch is faster).
#   bench/compare_convert.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-XXXXXX")"
trap 'rm -rf "$T"' EXIT

# The 60,000-line logs, then each repeated to about 60 MB.
for enc in sjis jis euc; do
    for _ in $(seq 1 300); do cat "$ROOT/samples/capture-$enc.log"; done | head -n 60000 > "$T/$enc.60k" || true
    copies=$(( (60000000 + $(stat -c %s "$T/$enc.60k") / 2) / $(stat -c %s "$T/$enc.60k") ))
    for _ in $(seq 1 "$copies"); do cat "$T/$enc.60k"; done > "$T/$enc.log"
done
# A log with one-byte line ends for the CR LF direction.
tr -d '\r' < "$T/sjis.log" > "$T/lf.log"
# The random file the binary display shows at most, and its binary display file.
head -c 8388352 /dev/urandom > "$T/random.bin"
"$BATCH" binary "$T/random.bin" > "$T/random.B"

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

# mean NAME COMMAND: the mean seconds of COMMAND, stored under NAME.
declare -A MEAN
mean() {
    hyperfine --style none --warmup 3 --min-runs 15 --export-csv "$T/h.csv" "$2" >/dev/null
    MEAN[$1]=$(awk -F, 'NR == 2 { print $2 }' "$T/h.csv")
}

mean jis "$BATCH convert nippon --code 2 -o $T/o1 $T/jis.log"
mean jis_iconv "iconv -f ISO-2022-JP -t SHIFT_JIS $T/jis.log > $T/p1 && sync $T/p1"
mean jis_nkf "nkf -J -s $T/jis.log > $T/p2 && sync $T/p2"
mean euc "$BATCH convert nippon --code 1 -o $T/o2 $T/euc.log"
mean euc_iconv "iconv -f EUC-JP -t SHIFT_JIS $T/euc.log > $T/p3 && sync $T/p3"
mean lf "$BATCH convert lf -o $T/o3 $T/sjis.log"
mean lf_tr "tr -d '\\r' < $T/sjis.log > $T/p4 && sync $T/p4"
mean lf_sed "sed 's/\\r\$//' $T/sjis.log > $T/p5 && sync $T/p5"
mean crlf "$BATCH convert crlf -o $T/o4 $T/lf.log"
mean crlf_tr "tr -d '\\r' < $T/lf.log > $T/p6 && sync $T/p6"
mean crlf_sed "sed 's/\$/\\r/' $T/lf.log > $T/p7 && sync $T/p7"
mean restore "$BATCH restore $T/random.B $T/o5"
mean restore_xxd "xxd -r -p $T/random.B > $T/p8 && sync $T/p8"
mean dump "$BATCH dump $T/random.bin > $T/o6 && sync $T/o6"
mean dump_xxd "xxd $T/random.bin > $T/p9 && sync $T/p9"

ms() { awk -v s="${MEAN[$1]}" 'BEGIN { printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="${MEAN[$1]}" -v b="${MEAN[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # job, input file, ours, peer key, peer text (with %s for its time), target
    printf '| %s, %s | %s | %s | %s | %s |\n' "$1" "$(mb "$2")" "$(ms "$3")" "$(printf "$5" "$(ms "$4")")" \
        "$(ratio "$3" "$4")" "$6"
}

echo "| job, input | ours | peer | ratio | wanted |"
echo "|---|---|---|---|---|"
row "JIS → SJIS" "$T/jis.log" jis jis_iconv "iconv %s, nkf $(ms jis_nkf)" "≤ 0.40"
row "EUC → SJIS" "$T/euc.log" euc euc_iconv "iconv %s" "≤ 0.40"
row "CR LF → LF" "$T/sjis.log" lf lf_tr "tr %s, sed $(ms lf_sed)" "≤ 0.60"
row "LF → CR LF" "$T/lf.log" crlf crlf_tr "tr -d '\\\\r' %s, sed $(ms crlf_sed)" "≤ 0.60"
row "restore .B" "$T/random.B" restore restore_xxd "xxd -r -p %s" "≤ 0.15"
row "dump" "$T/random.bin" dump dump_xxd "xxd %s" "≤ 0.10"
echo "(ratio = soramit-batch time / the first peer's; LF → CR LF is set against tr -d '\\r' on the same file)"
same() { cmp -s "$1" "$2" && echo "same bytes" || echo "DIFFERENT"; }
echo "JIS: ours and iconv give $(same "$T/o1" "$T/p1"); EUC: $(same "$T/o2" "$T/p3"); CR LF → LF and tr: $(same "$T/o3" "$T/p4");" \
    "LF → CR LF and sed: $(same "$T/o4" "$T/p7"); restored and the original: $(same "$T/o5" "$T/random.bin")"
