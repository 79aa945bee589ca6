#!/bin/bash
# soramit-batch beside grep and iconv: search's exit status and -q, several
# FILEs for search, index, detect and convert (output in the order given,
# a failing file reported while the others go on), --opt=value, and the
# system's reasons in the user's language.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start files
export LC_ALL=C

printf 'one abc\ntwo\nthree abc\n' >"$T/a.log"
printf 'nothing here\n' >"$T/b.log"
printf 'abc again\n' >"$T/c.log"

# search's status as grep's: 0 a line matched, 1 none did, 2 a failure.
while IFS='|' read -r name code output args; do
    eval "run $args"
    check "$name: status" "$code" "$rc"
    check "$name: output" "$(eval "echo \"$output\"")" "$out"
done <<'CASES'
a match|0|1:one abc|search one "$T/a.log"
no match|1||search zzz "$T/a.log"
no match, counted|1|0|search --count zzz "$T/a.log"
missing file|2||search abc "$T/missing.log"
quiet, a match|0||search -q abc "$T/a.log"
quiet, long form|0||search --quiet abc "$T/a.log"
quiet, no match|1||search -q zzz "$T/a.log"
quiet, missing file|2||search -q abc "$T/missing.log"
quiet, a match after a missing file|0||search -q abc "$T/missing.log" "$T/a.log"
several, one matches|0|$T/c.log:1:abc again|search again "$T/a.log" "$T/b.log" "$T/c.log"
several, none matches|1||search zzz "$T/a.log" "$T/b.log"
CASES
run search -q abc "$T/missing.log" "$T/a.log"
check "quiet still reports the missing file" 1 "$(grep -c -F "$T/missing.log" <<<"$err")"

# Several files: each line after FILE and a colon, as grep -H -n writes it.
run search abc "$T/a.log" "$T/b.log" "$T/c.log"
check "several: exit" 0 "$rc"
grep -H -n -F abc "$T/a.log" "$T/b.log" "$T/c.log" >"$T/grep.out"
same "several: as grep -H -n" "$T/grep.out" "$T/out"
run search --count abc "$T/a.log" "$T/b.log"
check "several: counts" "$(printf '%s\n' "$T/a.log:2" "$T/b.log:0")" "$out"
run search --numbers abc "$T/a.log" "$T/c.log"
check "several: numbers" "$(printf '%s\n' "$T/a.log:1" "$T/a.log:3" "$T/c.log:1")" "$out"

# A failing file is reported and the others go on; the worst status wins.
run search abc "$T/a.log" "$T/missing.log" "$T/c.log"
check "a missing file among several: exit" 2 "$rc"
check "a missing file among several: the others" \
    "$(printf '%s\n' "$T/a.log:1:one abc" "$T/a.log:3:three abc" "$T/c.log:1:abc again")" "$out"
check "a missing file among several: one line naming it" "1:1" \
    "$(wc -l <<<"$err" | tr -d ' '):$(grep -c -F "$T/missing.log" <<<"$err")"
run search abc - - <"$T/a.log"
check "standard input twice" "2:soramit-batch: - (standard input) is given more than once" "$rc:$err"

# Standard input among the files, by the name "-".
run search abc "$T/c.log" - <"$T/a.log"
check "standard input among several" "$(printf '%s\n' "$T/c.log:1:abc again" "-:1:one abc" "-:3:three abc")" "$out"
# An output that cannot be written: reported once, exit 2.
"$BATCH" search abc "$T/a.log" "$T/c.log" >/dev/full 2>"$T/full.err"
check "several to a full output" "2:soramit-batch: cannot write the output: No space left on device" \
    "$?:$(cat "$T/full.err")"

# The output keeps the order of the files however long each one takes:
# a large file first, many small ones after it, and outputs past what is
# kept in memory.
mkdir "$T/order"
awk 'BEGIN { for (i = 1; i <= 300000; i++) print "line " i " abc" }' >"$T/order/000.log"
for i in $(seq 1 60); do printf 'abc %d\n' "$i" >"$T/order/$(printf '%03d' "$i").log"; done
awk 'BEGIN { for (i = 1; i <= 40000; i++) print "big abc " i }' >"$T/order/061.log"
for f in "$T"/order/*.log; do "$BATCH" search abc "$f" | sed "s|^|$f:|"; done >"$T/order.expected"
run search abc "$T"/order/*.log
check "in order: exit" 0 "$rc"
same "in order: as one file after the other" "$T/order.expected" "$T/out"

# index and detect name each file the same way.
run index "$T/a.log" "$T/c.log"
check "index several" "$(printf '%s\n' "$T/a.log:3" "$T/c.log:1")" "$out"
run index --offsets "$T/c.log" "$T/b.log"
check "index several with offsets" \
    "$(printf '%s\n' "$T/c.log:1" "$T/c.log:1" "$T/c.log:11" "$T/b.log:1" "$T/b.log:1" "$T/b.log:14")" "$out"
run index "$T/a.log" "$T/missing.log" "$T/c.log"
check "index with a missing file" "2:$(printf '%s\n' "$T/a.log:3" "$T/c.log:1")" "$rc:$out"
"$BATCH" detect "$SRC/samples/capture-jis.log" >"$T/jis.detect"
"$BATCH" detect "$SRC/samples/capture-euc.log" >"$T/euc.detect"
run detect "$SRC/samples/capture-jis.log" "$SRC/samples/capture-euc.log"
check "detect several" "$SRC/samples/capture-jis.log:$(cat "$T/jis.detect")
$SRC/samples/capture-euc.log:$(cat "$T/euc.detect")" "$out"

# convert: several files in place, or into a folder under their own names.
printf 'a\r\n' >"$T/p1.log"
printf 'b\r\n' >"$T/p2.log"
run convert lf "$T/p1.log" "$T/p2.log"
check "in place, several" "0:61 0a:62 0a" "$rc:$(od -An -tx1 "$T/p1.log" | tr -s ' \n' ' ' | xargs):$(od -An -tx1 "$T/p2.log" | tr -s ' \n' ' ' | xargs)"

# A folder of a thousand logs converts with one command and a glob.
mkdir "$T/logs" "$T/out-dir"
(cd "$T/logs" && for i in $(seq 1 1000); do printf 'log %d\r\nline two\r\n' "$i" >"log$i.log"; done)
run convert lf -o "$T/out-dir" "$T"/logs/*.log
check "a thousand files: exit" "0:" "$rc:$err"
check "a thousand files: each written" 1000 "$(find "$T/out-dir" -name '*.log' | wc -l)"
(cd "$T/logs" && for f in *.log; do tr -d '\r' <"$f"; done) >"$T/thousand.expected"
(cd "$T/logs" && for f in *.log; do cat "$T/out-dir/$f"; done) >"$T/thousand.actual"
same "a thousand files: each converted" "$T/thousand.expected" "$T/thousand.actual"
check "a thousand files: the originals stay" 0 "$(cat "$T"/logs/*.log | tr -cd '\r' | wc -c | xargs test 2000 -eq && echo 0)"
check "a thousand files: no work file left" "" "$(find "$T/out-dir" "$T/logs" -name '.*soramit*')"

# One failing file among them: reported, the others written.
mkdir "$T/out2"
run convert lf -o "$T/out2" "$T/p1.log" "$T/missing.log" "$T/c.log"
check "convert with a missing file: exit and the others" "2:c.log p1.log" "$rc:$(ls "$T/out2" | xargs)"
check "convert with a missing file: one line naming it" "1:1" \
    "$(wc -l <<<"$err" | tr -d ' '):$(grep -c -F "$T/missing.log" <<<"$err")"
run convert utf8 -o "$T/out2" "$SRC/samples/capture-sjis.log" "$T/a.log"
check "utf8 into a folder" "0:$(iconv -f CP932 -t UTF-8 "$SRC/samples/capture-sjis.log" | md5sum)" \
    "$rc:$(md5sum <"$T/out2/capture-sjis.log")"

# Refusals of several files, before anything is written.
mkdir "$T/sub" "$T/out3"
cp "$T/a.log" "$T/sub/a.log"
while IFS='|' read -r name message args; do
    eval "run $args"
    check "$name" "2:$(eval "echo \"$message\""):" "$rc:$err:$out"
done <<'CASES'
-o a file for several|soramit-batch: -o $T/b.log must be a folder when several FILEs are given|convert lf -o "$T/b.log" "$T/a.log" "$T/c.log"
-o - for several|soramit-batch: -o - must be a folder when several FILEs are given|convert lf -o - "$T/a.log" "$T/c.log"
one name twice|soramit-batch: $T/a.log and $T/sub/a.log would both be written to $T/out3/a.log|convert lf -o "$T/out3" "$T/a.log" "$T/sub/a.log"
one file twice in place|soramit-batch: $T/a.log is given twice|convert lf "$T/a.log" "$T/c.log" "$T/a.log"
standard input into a folder|soramit-batch: standard input has no name to write into $T/out3; give -o OUT|convert lf -o "$T/out3" - "$T/a.log"
CASES
check "the refusals wrote nothing" "" "$(ls "$T/out3")"

# --opt=value beside --opt value, for every long option that takes one.
run search --code=2 会議室 "$SRC/samples/capture-jis.log"
"$BATCH" search --code 2 会議室 "$SRC/samples/capture-jis.log" >"$T/code.expected"
same "search --code=2" "$T/code.expected" "$T/out"
printf 'abcdefgh\r\n' >"$T/wrap.log"
run convert wrap --wrap=3 -o "$T/wrapped.log" "$T/wrap.log"
check "convert --wrap=3" "0:$(printf 'abc\r\ndef\r\ngh\r\n' | od -An -tx1)" "$rc:$(od -An -tx1 "$T/wrapped.log")"
run pages --lines=2 --columns=3 --from=2 --to=2 "$T/a.log"
"$BATCH" pages --lines 2 --columns 3 --from 2 --to 2 "$T/a.log" >"$T/pages.expected"
same "pages --lines=2 --columns=3 --from=2 --to=2" "$T/pages.expected" "$T/out"
while IFS='|' read -r name message args; do
    eval "run $args"
    check "$name" "2:soramit-batch: $message" "$rc:$err"
done <<'CASES'
a value for a flag|option --fold takes no value for search|search --fold=yes abc "$T/a.log"
an empty value|--code must be 0, 1, 2, 3, 8 or 9, not |search --code= abc "$T/a.log"
an unknown option with a value|unknown option --frob for search|search --frob=1 abc "$T/a.log"
a value given twice|--code is given twice for search|search --code=1 --code 2 abc "$T/a.log"
CASES

# The system's reason in the user's language (the program's own words
# stay); numbers as ever.
if locale -a | grep -qix 'ja_JP.utf-\?8'; then
    LC_ALL=ja_JP.UTF-8 "$BATCH" index "$T/a.log" >/dev/full 2>"$T/ja.err"
    check "a Japanese reason" "soramit-batch: cannot write the output: デバイスに空き領域がありません" "$(cat "$T/ja.err")"
    LC_ALL=ja_JP.UTF-8 run detect "$SRC/samples/capture-sjis.log"
    check "detect's number under ja_JP" "$("$BATCH" detect "$SRC/samples/capture-sjis.log")" "$out"
else
    echo "skipped: no ja_JP.UTF-8 locale"
fi

harness_finish
