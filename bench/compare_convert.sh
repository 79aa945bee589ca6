#!/bin/bash
# soramit-batch against the tools a user would otherwise reach for, in one
# run, on the same generated files: the Japanese conversions (iconv, nkf),
# the line-end rewrites (CR LF → LF against tr -d '\r' and sed; LF → CR LF
# against sed 's/$/\r/' and unix2dos when it is installed) on capture logs of
# about 60 MB — the 60,000-line log repeated —, restoration of a binary
# display file (xxd -r -p) and the dump (xxd) of an 8,388,352-byte random
# file.  Whole processes, warm cache, the median of several rounds, the
# commands of a row run in turn.
#
# Every job, ours and the peers', writes a real file and flushes it to the
# disk (`sync FILE`), the dump too; nothing goes to /dev/null.  Each row also
# gives the copy limit: the time of `cat IN > OUT; sync OUT` for the job's
# input (for the dump, a file of the dump's size), what no program that
# reads the input and writes its output can beat by much, and of
# `dd conv=fsync` (read and write through a buffer, as a converter must;
# cat may copy inside the kernel instead).
# Prints one table: ours, the peers, ratio (ours / the first peer's; below 1
# soramit-batch is faster), the copy limits and ours / limit for both.
#   bench/compare_convert.sh [BUILD_DIR]
#   RUNS=N (default 11): the least number of rounds, after three warm-up rounds.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
RUNS="${RUNS:-11}"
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
# The random file the binary display shows at most, its binary display file,
# and a file of its dump's size for the copy limit.
head -c 8388352 /dev/urandom > "$T/random.bin"
"$BATCH" binary "$T/random.bin" > "$T/random.B"
"$BATCH" dump "$T/random.bin" > "$T/dump.size"

mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.1f MB", b / 1e6 }'; }

# shellcheck source=bench/alternate.sh
. "$ROOT/bench/alternate.sh"

# job NAME COMMAND [NAME COMMAND ...]: the median seconds of each COMMAND,
# stored under its NAME.  The commands of one job run in turn, one run of
# each a round (bench/alternate.sh), so that ours, the peers and the copy
# limits share whatever the machine's load does meanwhile.
declare -A TIME
job() {
    local names=() commands=()
    while [ $# -gt 0 ]; do
        names+=("$1")
        commands+=("$2")
        shift 2
    done
    alternate "$RUNS" "${commands[@]}"
    local i
    for i in "${!names[@]}"; do TIME[${names[i]}]=${MEDIANS[i]}; done
}
# The copy limits of a job whose input (or output) is FILE, as the last
# arguments of job: NAME (cat) and NAME_dd.
copies() {
    printf '%s\0' "$1" "cat $2 > $T/copy && sync $T/copy" "$1_dd" "dd if=$2 of=$T/copy bs=1M conv=fsync status=none"
}
mapfile -d '' jis_copies < <(copies jis_copy "$T/jis.log")
mapfile -d '' euc_copies < <(copies euc_copy "$T/euc.log")
mapfile -d '' lf_copies < <(copies lf_copy "$T/sjis.log")
mapfile -d '' crlf_copies < <(copies crlf_copy "$T/lf.log")
mapfile -d '' restore_copies < <(copies restore_copy "$T/random.B")
mapfile -d '' dump_copies < <(copies dump_copy "$T/dump.size")

job jis "$BATCH convert nippon --code 2 -o $T/o1 $T/jis.log && sync $T/o1" \
    jis_iconv "iconv -f ISO-2022-JP -t SHIFT_JIS $T/jis.log > $T/p1 && sync $T/p1" \
    jis_nkf "nkf -J -s $T/jis.log > $T/p2 && sync $T/p2" "${jis_copies[@]}"
job euc "$BATCH convert nippon --code 1 -o $T/o2 $T/euc.log && sync $T/o2" \
    euc_iconv "iconv -f EUC-JP -t SHIFT_JIS $T/euc.log > $T/p3 && sync $T/p3" "${euc_copies[@]}"
job lf "$BATCH convert lf -o $T/o3 $T/sjis.log && sync $T/o3" \
    lf_tr "tr -d '\\r' < $T/sjis.log > $T/p4 && sync $T/p4" \
    lf_sed "sed 's/\\r\$//' $T/sjis.log > $T/p5 && sync $T/p5" "${lf_copies[@]}"
unix2dos=()
if command -v unix2dos >/dev/null; then
    unix2dos=(crlf_u2d "unix2dos -q -n $T/lf.log $T/p6 && sync $T/p6")
fi
job crlf "$BATCH convert crlf -o $T/o4 $T/lf.log && sync $T/o4" \
    crlf_sed "sed 's/\$/\\r/' $T/lf.log > $T/p7 && sync $T/p7" "${unix2dos[@]}" "${crlf_copies[@]}"
job restore "$BATCH restore $T/random.B $T/o5 && sync $T/o5" \
    restore_xxd "xxd -r -p $T/random.B > $T/p8 && sync $T/p8" "${restore_copies[@]}"
job dump "$BATCH dump $T/random.bin > $T/o6 && sync $T/o6" \
    dump_xxd "xxd $T/random.bin > $T/p9 && sync $T/p9" "${dump_copies[@]}"

ms() { awk -v s="${TIME[$1]}" 'BEGIN { printf "%.0f ms", s * 1000 }'; }
ratio() { awk -v a="${TIME[$1]}" -v b="${TIME[$2]}" 'BEGIN { printf "%.2f", a / b }'; }
row() {  # job, input file, ours, peer key, peer text (with %s for its time), copy key, wanted of ours / limit
    printf '| %s, %s | %s | %s | %s | %s / %s | %s / %s | %s |\n' "$1" "$(mb "$2")" "$(ms "$3")" \
        "$(printf "$5" "$(ms "$4")")" "$(ratio "$3" "$4")" "$(ms "$6")" "$(ms "$6_dd")" \
        "$(ratio "$3" "$6")" "$(ratio "$3" "$6_dd")" "$7"
}

u2d=""
[ -n "${TIME[crlf_u2d]:-}" ] && u2d=", unix2dos $(ms crlf_u2d)"
echo "| job, input | ours | peer | ratio | copy limit, cat / dd | ours / limit, cat / dd | wanted |"
echo "|---|---|---|---|---|---|---|"
row "JIS → SJIS" "$T/jis.log" jis jis_iconv "iconv %s, nkf $(ms jis_nkf)" jis_copy "≤ 1.5"
row "EUC → SJIS" "$T/euc.log" euc euc_iconv "iconv %s" euc_copy "≤ 1.5"
row "CR LF → LF" "$T/sjis.log" lf lf_tr "tr -d '\\\\r' %s, sed $(ms lf_sed)" lf_copy "≤ 1.5"
row "LF → CR LF" "$T/lf.log" crlf crlf_sed "sed 's/\$/\\\\r/' %s$u2d" crlf_copy "≤ 1.5"
row "restore .B" "$T/random.B" restore restore_xxd "xxd -r -p %s" restore_copy ""
row "dump → a $(mb "$T/dump.size") file" "$T/random.bin" dump dump_xxd "xxd %s" dump_copy "≤ 1.2"
echo "(median of at least $RUNS rounds, the commands of a row in turn; ratio = soramit-batch / the first peer; copy limit = cat IN > OUT; sync OUT"
echo " and dd if=IN of=OUT bs=1M conv=fsync, IN the job's input, for the dump a file of the dump's size;"
echo " every output is a file, flushed)"
[ -z "$u2d" ] && echo "(unix2dos is not installed: LF → CR LF is set against sed alone)"
same() { cmp -s "$1" "$2" && echo "same bytes" || echo "DIFFERENT"; }
echo "JIS: ours and iconv give $(same "$T/o1" "$T/p1"); EUC: $(same "$T/o2" "$T/p3"); CR LF → LF and tr: $(same "$T/o3" "$T/p4");" \
    "LF → CR LF and sed: $(same "$T/o4" "$T/p7"); restored and the original: $(same "$T/o5" "$T/random.bin")"
