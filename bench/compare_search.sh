#!/bin/bash
# soramit-batch search --count against grep -c -F (and --fold against
# grep -c -i -F) on the same generated files in one run: a 60,000-line
# capture log and 59 MB of 1,000-byte lines cut from the capture's text;
# prints each time and the ratio.  Then counts, on the sample capture, the
# lines where grep -F reports a match that starts on the second byte of a
# double-byte character (a false match) and the search does not.
#   bench/compare_search.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
SAMPLE="$ROOT/samples/capture-sjis.log"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-XXXXXX")"
trap 'rm -rf "$T"' EXIT

log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$SAMPLE"; done | head -n 60000 >"$log" || true
# The capture's text without its line ends, cut into lines of 999 bytes and
# a line feed.
tr -d '\r\n' <"$SAMPLE" >"$T/text"
big="$T/big59m.log"
for _ in $(seq 1 6000); do cat "$T/text"; done | fold -b -w 999 | head -n 59000 >"$big" || true

mean() {  # the mean seconds of a hyperfine run of one command, its output into a pipe
    hyperfine -N -i --output=pipe --style none --warmup 3 --min-runs 20 --export-csv "$T/h.csv" "$1" \
        >/dev/null 2>&1
    awk -F, 'NR == 2 { print $2 }' "$T/h.csv"
}

sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# One row: our count and grep's, the times and their ratio.  The output goes
# into a pipe, not /dev/null: grep stops at the first match when its output
# is /dev/null.
row() {  # FILE LABEL TEXT(UTF-8) OUR-OPTIONS GREP-OPTIONS
    local file="$1" label="$2" text="$3" ours="$4" theirs="$5" sjis s g
    sjis="$(sj "$text")"
    printf '%s' "$sjis" >"$T/pattern"
    # Status 1 (as grep's) when nothing matched.
    "$BATCH" search $ours --count "$text" "$file" >"$T/ours.out" || [ $? -eq 1 ]
    grep $theirs -c -F -f "$T/pattern" "$file" >"$T/grep.out" || true
    s=$(mean "$BATCH search $ours --count $text $file")
    g=$(mean "grep $theirs -c -F -f $T/pattern $file")
    awk -v n="$label" -v t="$text${ours:+ $ours}" -v c="$(cat "$T/ours.out")" -v d="$(cat "$T/grep.out")" \
        -v s="$s" -v g="$g" \
        'BEGIN { printf "%-12s %-14s %7s %7s %10.2f %10.2f %7.2fx\n", n, t, c, d, s * 1000, g * 1000, s / g }'
}

echo "log60k: $(stat -c %s "$log") bytes, $(wc -l <"$log") lines; big59m: $(stat -c %s "$big") bytes, $(wc -l <"$big") lines"
printf '%-12s %-14s %7s %7s %10s %10s %8s\n' "file" "text" "ours" "grep" "ours (ms)" "grep (ms)" "ratio"
for f in "$log" "$big"; do
    name="$(basename "$f" .log)"
    row "$f" "$name" 会議室 "" ""
    row "$f" "$name" 障害 "" ""
    row "$f" "$name" error "" ""
    row "$f" "$name" error --fold -i
done
echo "(ratio = search time / grep time; counts differ where grep counts a match on a second byte)"
echo

# False matches on the sample capture.  Its one line over 1,024 bytes is cut
# for grep as the search reads it, so both number the same lines.
fold -b -w 1024 "$SAMPLE" >"$T/pieces.log"
total_grep=0
total_false=0
total_extra=0
printf '%-6s %10s %10s %14s\n' "text" "grep -F" "search" "false (grep)"
for code in $(seq 64 126); do
    c="$(printf "\\$(printf '%03o' "$code")")"
    printf '%s' "$c" >"$T/pattern"
    grep -n -F -f "$T/pattern" "$T/pieces.log" | cut -d: -f1 | sort >"$T/g.lines" || true
    { "$BATCH" search --numbers -- "$c" "$SAMPLE" || [ $? -eq 1 ]; } | sort >"$T/s.lines"
    false_matches=$(comm -23 "$T/g.lines" "$T/s.lines" | wc -l)
    extra=$(comm -13 "$T/g.lines" "$T/s.lines" | wc -l)
    total_grep=$((total_grep + $(wc -l <"$T/g.lines")))
    total_false=$((total_false + false_matches))
    total_extra=$((total_extra + extra))
    if [ "$false_matches" -gt 0 ]; then
        printf '%-6s %10d %10d %14d\n' "'$c'" "$(wc -l <"$T/g.lines")" "$(wc -l <"$T/s.lines")" "$false_matches"
    fi
done
echo "single characters 0x40-0x7E on $(basename "$SAMPLE"): grep -F matches $total_grep lines in all," \
    "$total_false of them only on a second byte (false matches), which the search does not report;" \
    "lines the search reports and grep does not: $total_extra"
