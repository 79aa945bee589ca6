#!/bin/bash
# soramit-batch convert nippon over lines far longer than the 1,024 bytes the
# viewer reads at a time: the sample captures with their lines joined into
# long ones still turn into the Shift-JIS sample joined the same way, byte
# for byte, whatever the line lengths; so do iconv and nkf where present.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start long-lines
export LC_ALL=C

# Joins every N lines of a sample into one, a blank between them, CR LF at
# the end.  (A blank keeps each JIS line's closing escape apart from the next
# line's opening one: the byte after a closing escape is always copied.)
join_lines() {  # N SAMPLE OUT
    sed 's/\r$//' "$SRC/samples/capture-$2.log" |
        awk -v n="$1" '{ printf "%s%s", $0, (NR % n == 0 ? "\r\n" : " ") } END { if (NR % n) printf "\r\n" }' >"$3"
}

for n in 5 17 40 1000; do
    for enc in sjis jis euc; do join_lines "$n" "$enc" "$T/$enc-$n.log"; done
    check "joined by $n: some lines pass 1,024 bytes" 1 \
        "$(awk 'length($0) > 1100 { found = 1 } END { print found + 0 }' "$T/jis-$n.log")"

    run convert nippon --code 2 -o "$T/from-jis-$n.log" "$T/jis-$n.log"
    check "joined by $n: JIS exit" 0 "$rc"
    same "joined by $n: JIS converts to the joined Shift-JIS" "$T/sjis-$n.log" "$T/from-jis-$n.log"
    run convert nippon --code 1 -o "$T/from-euc-$n.log" "$T/euc-$n.log"
    same "joined by $n: EUC converts to the joined Shift-JIS" "$T/sjis-$n.log" "$T/from-euc-$n.log"
    run convert nippon --code 9 -o "$T/repaired-$n.log" "$T/sjis-$n.log"
    same "joined by $n: the repair keeps valid Shift-JIS" "$T/sjis-$n.log" "$T/repaired-$n.log"

    if command -v iconv >/dev/null; then
        iconv -f ISO-2022-JP -t SHIFT_JIS "$T/jis-$n.log" >"$T/iconv-$n.log"
        same "joined by $n: as iconv converts JIS" "$T/iconv-$n.log" "$T/from-jis-$n.log"
        iconv -f EUC-JP -t SHIFT_JIS "$T/euc-$n.log" >"$T/iconv-euc-$n.log"
        same "joined by $n: as iconv converts EUC" "$T/iconv-euc-$n.log" "$T/from-euc-$n.log"
    fi
    if command -v nkf >/dev/null; then
        nkf -J -s "$T/jis-$n.log" >"$T/nkf-$n.log"
        same "joined by $n: as nkf converts JIS" "$T/nkf-$n.log" "$T/from-jis-$n.log"
    fi
done

# In place, as the viewer's 日本語変換 rewrites the file.
cp "$T/jis-40.log" "$T/in-place.log"
run convert nippon --code 2 "$T/in-place.log"
check "in place exit" 0 "$rc"
same "in place converts whole lines" "$T/sjis-40.log" "$T/in-place.log"

harness_finish
