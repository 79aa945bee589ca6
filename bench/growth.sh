#!/bin/bash
# How the batch tool's time grows with the file: milliseconds per MB for the
# Japanese conversions, the line-end rewrites and restoration at 1, 10, 60
# and 240 MB, and for the dump at 1 to 8 MiB, with the peak memory of each
# job on its largest file (and iconv's on the same JIS file).  The logs are
# the 60,000-line capture logs repeated and cut at a line end; the binary
# display files hold random bytes, 32 a line.
#   bench/growth.sh [BUILD_DIR]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-growth-XXXXXX")"
trap 'rm -rf "$T"' EXIT
SIZES="${GROWTH_SIZES:-1 10 60 240}"

# A file of about $2 MB: the 60,000-line log $1 repeated, whole lines.
sized() {
    local src="$1" mb="$2" out="$3"
    local size
    size=$(stat -c %s "$src")
    local lines=$(( mb * 1000000 * 60000 / size ))
    for _ in $(seq 1 $(( lines / 60000 + 1 ))); do cat "$src"; done | head -n "$lines" > "$out" || true
}

for enc in sjis jis euc; do
    for _ in $(seq 1 300); do cat "$ROOT/samples/capture-$enc.log"; done | head -n 60000 > "$T/$enc.60k" || true
done
for mb in $SIZES; do
    sized "$T/jis.60k" "$mb" "$T/jis$mb"
    sized "$T/euc.60k" "$mb" "$T/euc$mb"
    sized "$T/sjis.60k" "$mb" "$T/sjis$mb"
    tr -d '\r' < "$T/sjis$mb" > "$T/lf$mb"
    # A binary display file of about mb MB: 32 random bytes a line as
    # upper-case digits and CR LF.
    head -c $((mb * 1000000 * 32 / 66)) /dev/urandom | xxd -u -p -c 32 | sed 's/$/\r/' > "$T/b$mb"
done

seconds() {  # the mean seconds of the command
    hyperfine -N --style none --warmup 1 --min-runs 5 --export-csv "$T/h.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $2 }' "$T/h.csv"
}
peak() {  # the peak resident set of the command, in MB
    /usr/bin/time -f '%M' -o "$T/rss" "$@" >/dev/null 2>&1 || true
    awk '{ printf "%.1f", $1 / 1024 }' "$T/rss"
}

printf '%-14s' "ms per MB"
for mb in $SIZES; do printf '%10s' "$mb MB"; done
printf '%16s\n' "peak at 240 MB"
job() {  # name, command with FILE for the input and OUT for the output, input prefix
    local name="$1" cmd="$2" prefix="$3"
    printf '%-14s' "$name"
    for mb in $SIZES; do
        local f="$T/$prefix$mb"
        local c="${cmd//FILE/$f}"
        c="${c//OUT/$T/out}"
        local s
        s=$(seconds "$c")
        awk -v s="$s" -v b="$(stat -c %s "$f")" 'BEGIN { printf "%10.2f", s * 1000 / (b / 1e6) }'
    done
    local big="$T/${prefix}240"
    local c="${cmd//FILE/$big}"
    c="${c//OUT/$T/out}"
    # shellcheck disable=SC2086
    printf '%13s MB\n' "$(peak $c)"
}
job "JIS -> SJIS" "$BATCH convert nippon --code 2 -o OUT FILE" jis
job "EUC -> SJIS" "$BATCH convert nippon --code 1 -o OUT FILE" euc
job "CR LF -> LF" "$BATCH convert lf -o OUT FILE" sjis
job "LF -> CR LF" "$BATCH convert crlf -o OUT FILE" lf
job "restore .B" "$BATCH restore FILE OUT" b
printf 'iconv JIS -> SJIS peak at 240 MB: %s MB\n' "$(peak iconv -f ISO-2022-JP -t SHIFT_JIS -o "$T/out" "$T/jis240")"

printf '\n%-14s' "dump ms/MiB"
for mib in 1 2 4 8; do printf '%10s' "$mib MiB"; done
printf '%16s\n' "peak at 8 MiB"
printf '%-14s' "dump"
for mib in 1 2 4 8; do
    bytes=$((mib << 20))
    [ "$bytes" -gt 8388352 ] && bytes=8388352
    head -c "$bytes" /dev/urandom > "$T/r$mib"
    s=$(seconds "$BATCH dump $T/r$mib")
    awk -v s="$s" -v b="$bytes" 'BEGIN { printf "%10.2f", s * 1000 / (b / 1048576) }'
done
printf '%13s MB\n' "$(peak "$BATCH" dump "$T/r8")"
