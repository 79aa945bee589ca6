#!/bin/bash
# soramit-batch search --count against grep -c -F (and --fold against
# grep -c -i -F), and rg when it is installed, on the same generated files
# in one run: about 60 MB of a board's log in 48-byte Shift-JIS lines, a
# 60,000-line capture log (2.9 MB) and 59 MB of 1,000-byte lines cut from
# the capture's text.  Every command writes its count to a real file and
# flushes it (`sync FILE`); ours and the peers run in turn, one run of each
# a round (bench/alternate.sh), and each time is the median of the rounds,
# warm cache.  The copy limit is `cat FILE > OUT; sync OUT` on the same
# file.
# Then counts, on the sample capture, the lines where grep -F reports a
# match that starts on the second byte of a double-byte character (a false
# match) and the search does not.
#   bench/compare_search.sh [BUILD_DIR]
# SEARCH_RUNS sets the least number of rounds (default 11).
set -euo pipefail
export LC_ALL=C
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
SAMPLE="$ROOT/samples/capture-sjis.log"
RUNS="${SEARCH_RUNS:-11}"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-compare-XXXXXX")"
trap 'rm -rf "$T"' EXIT

sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# One MB of a board's log in Shift-JIS, 48 bytes a line with its line feed:
# a date and time, a host and a message of Japanese words; 会議室 in one line
# of 2,000, 障害 in one of five, Kaze/kaze/KAZE in one of fifty.
words="$T/words"
for w in ログイン 書込み 掲示板 受信 送信 接続 切断 転送 応答 終了; do sj "$w"; echo; done >"$words"
rare="$(sj 会議室)"
many="$(sj 障害)"
unit="$T/log48-unit.log"
awk -v rare="$rare" -v many="$many" '
    NR == FNR { word[n++] = $0; next }
    END {
        split("Kaze kaze KAZE", kaze, " ")
        for (i = 0; i < 1000000 / 48; i++) {
            line = sprintf("12/%02d %02d:%02d:%02d bbs%d %s %s", 1 + i % 28, i / 3600 % 24, i / 60 % 60, i % 60,
                           i % 7, word[i % n], word[(i * 7 + 3) % n])
            if (i % 2000 == 1999) line = line " " rare
            else if (i % 5 == 2) line = line " " many
            else if (i % 50 == 11) line = line " " kaze[1 + i % 3]
            printf "%-47.47s\n", line
        }
    }' "$words" /dev/null >"$unit"
log48="$T/log48-60m.log"
for _ in $(seq 1 60); do cat "$unit"; done >"$log48"

log="$T/log60k.log"
for _ in $(seq 1 300); do cat "$SAMPLE"; done | head -n 60000 >"$log" || true
# The capture's text without its line ends, cut into lines of 999 bytes and
# a line feed.
tr -d '\r\n' <"$SAMPLE" >"$T/text"
big="$T/big59m.log"
for _ in $(seq 1 6000); do cat "$T/text"; done | fold -b -w 999 | head -n 59000 >"$big" || true

# shellcheck source=bench/alternate.sh
. "$ROOT/bench/alternate.sh"

median() {  # the median seconds of the shell command $1, after warming the cache
    hyperfine -i -S bash --style none --warmup 3 --min-runs "$RUNS" --export-csv "$T/h.csv" "$1" >/dev/null 2>&1
    awk -F, 'NR == 2 { print $4 }' "$T/h.csv"
}

HAVE_RG=0
command -v rg >/dev/null 2>&1 && HAVE_RG=1

declare -A LIMIT
copy_limit() {  # the copy limit of file $1, measured once
    [ -n "${LIMIT[$1]:-}" ] || LIMIT[$1]=$(median "cat $1 > $T/copy.out; sync $T/copy.out")
    echo "${LIMIT[$1]}"
}

# One row: our count and grep's, the times of ours, grep and rg, the ratio
# to grep and to the copy limit, then the text (last, as its width in
# columns is not its length in bytes).
row() {  # FILE CASE TEXT(UTF-8) OUR-OPTIONS GREP-OPTIONS
    local file="$1" kind="$2" text="$3" ours="$4" theirs="$5" s g r="-" c
    sj "$text" >"$T/pattern"
    # Status 1 (as grep's) when nothing matched.
    "$BATCH" search $ours --count "$text" "$file" >"$T/ours.out" || [ $? -eq 1 ]
    grep $theirs -c -F -f "$T/pattern" "$file" >"$T/grep.out" || true
    # Ours and the peers in turn, run by run.
    local -a cmds=("$BATCH search $ours --count $text $file > $T/ours.out; sync $T/ours.out"
        "grep $theirs -c -F -f $T/pattern $file > $T/grep.out; sync $T/grep.out")
    [ "$HAVE_RG" = 1 ] && cmds+=("rg $theirs -c -F -f $T/pattern $file > $T/rg.out; sync $T/rg.out")
    alternate "$RUNS" "${cmds[@]}"
    s=${MEDIANS[0]}
    g=${MEDIANS[1]}
    [ "$HAVE_RG" = 1 ] && r=${MEDIANS[2]}
    c=$(copy_limit "$file")
    awk -v n="$(basename "$file" .log)" -v k="$kind" -v t="$text${ours:+ $ours}" -v o="$(cat "$T/ours.out")" \
        -v d="$(cat "$T/grep.out")" -v s="$s" -v g="$g" -v r="$r" -v c="$c" 'BEGIN {
            rg = r == "-" ? "-" : sprintf("%.1f", r * 1000)
            printf "%-10s %-5s %7s %7s %8.1f %8.1f %7s %7.2fx %8.1f %6.2fx  %s\n",
                   n, k, o, d, s * 1000, g * 1000, rg, s / g, c * 1000, s / c, t
        }'
}

echo "log48-60m: $(stat -c %s "$log48") bytes, $(wc -l <"$log48") lines;" \
    "log60k: $(stat -c %s "$log") bytes, $(wc -l <"$log") lines;" \
    "big59m: $(stat -c %s "$big") bytes, $(wc -l <"$big") lines; median of at least $RUNS rounds"
printf '%-10s %-5s %7s %7s %8s %8s %7s %8s %8s %7s  %s\n' "file" "case" "ours" "grep" "ours ms" "grep ms" \
    "rg ms" "ratio" "copy ms" "/copy" "text"
row "$log48" rare 会議室 "" ""
row "$log48" many 障害 "" ""
row "$log48" none 応答なし "" ""
row "$log48" fold kaze --fold -i
for f in "$log" "$big"; do
    row "$f" kanji 会議室 "" ""
    row "$f" kanji 障害 "" ""
    row "$f" ascii error "" ""
    row "$f" fold error --fold -i
done
echo "(ratio = search time / grep time; /copy = search time / copy limit, cat FILE > OUT; sync OUT;"
echo " counts differ where grep counts a match on a second byte; rg: - when not installed)"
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
