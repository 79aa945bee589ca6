#!/bin/bash
# soramit-batch search: every matching line once in file order, as the
# viewer's search sees it (case rule, trailing blanks, character boundaries,
# display code, 1,024-byte pieces), past the index limit, and the refusals.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start search
export LC_ALL=C
SJIS="$SRC/samples/capture-sjis.log"
sj() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }

# A Japanese word: the same lines as grep -n -F gives (none of its matches
# starts on a second byte), line ends as they are, once the capture's one
# line over 1,024 bytes is cut into pieces as the viewer reads it.
word=$(sj 会議室)
fold -b -w 1024 "$SJIS" >"$T/pieces.log"
run search 会議室 "$SJIS"
check "word exit" 0 "$rc"
grep -n -F "$word" "$T/pieces.log" >"$T/grep.out"
same "word lines as grep -n -F" "$T/grep.out" "$T/out"
run search --count 会議室 "$SJIS"
check "word count" "$(grep -c -F "$word" "$SJIS")" "$out"
run search --numbers 会議室 "$SJIS"
check "word numbers" "$(grep -n -F "$word" "$T/pieces.log" | cut -d: -f1)" "$out"

# The JIS capture under display code 2 is searched as the Shift-JIS it
# converts to: the same output as the Shift-JIS capture.
"$BATCH" search 会議室 "$SJIS" >"$T/sjis.out"
run search --code 2 会議室 "$SRC/samples/capture-jis.log"
check "JIS exit" 0 "$rc"
same "JIS under code 2 as the Shift-JIS capture" "$T/sjis.out" "$T/out"
run search 会議室 "$SRC/samples/capture-jis.log"
check "JIS without a code: no match, exit 1 as grep's" "1:" "$rc:$out"

# A line the display code cannot convert is searched as the file holds it,
# the lines after it still converted, and standard error says so.
printf 'x abc\n\x1b$B$"0\x82\x1b(B abc\n\x1b$B4A\x1b(B abc\n' >"$T/bad-jis.log"
run search --code 2 abc "$T/bad-jis.log"
check "unconverted line exit" 0 "$rc"
check "unconverted line: as the file holds it, the next converted" \
    "$(printf '1:x abc\n2:\x1b$B$"0\x82\x1b(B abc\n3:\x8a\xbf abc')" "$out"
check "unconverted line: the note" \
    "soramit-batch: 1 line(s) did not convert by display code 2 (the first: line 2) and were searched as the file holds them" \
    "$err"

# Small files: fold, trailing blanks, second bytes, pieces, line ends.
printf 'abcd\r\nABC\r\nx \x83\x41 \x83\x61\r\nlast abc' >"$T/small.log"
printf '%01022d%s\n' 0 abcd >"$T/long.log"
printf 'one\rtwo abc\rthree' >"$T/cr.log"
while IFS='|' read -r name code expected args; do
    # shellcheck disable=SC2086
    eval "run $args"
    check "$name exit" "$code" "$rc"
    check "$name" "$expected" "$(od -An -c "$T/out" | tr -s ' ' | tr -d '\n')"
done <<'CASES'
trailing blank trimmed, last line gets a line feed|0| 1 : a b c d \r \n 4 : l a s t a b c \n|search 'abc ' "$T/small.log"
fold|0| 1 : a b c d \r \n 2 : A B C \r \n 4 : l a s t a b c \n|search --fold abc "$T/small.log"
a second byte never starts a match|0| 2 \n|search --numbers A "$T/small.log"
nor with fold|0| 1 \n 2 \n 4 \n|search --numbers --fold a "$T/small.log"
--numbers|0| 1 \n 4 \n|search --numbers abc "$T/small.log"
--count|0| 3 \n|search --count --fold abc "$T/small.log"
no match|1| 0 \n|search --count zzz "$T/small.log"
the end of a 1,024-byte piece|0| 1 \n|search --numbers ab "$T/long.log"
the start of the next piece|0| 2 \n|search --numbers cd "$T/long.log"
no match across the cut|1| 0 \n|search --count abcd "$T/long.log"
carriage-return lines|0| 2 : t w o a b c \r \n|search --cr abc "$T/cr.log"
CASES

# Past the 65,520 lines the index holds, to the end of the file.
awk 'BEGIN { for (i = 1; i <= 70000; i++) print (i == 1 || i == 70000 ? "hit " i : "line " i) }' >"$T/many.log"
run search --numbers hit "$T/many.log"
check "past the index limit" "$(printf '1\n70000')" "$out"

# Refusals: exit 2, one line on standard error, nothing on standard output.
mkdir "$T/dir"
while IFS='|' read -r name message args; do
    eval "run $args"
    check "$name exit" 2 "$rc"
    check "$name message" "$message" "$err"
    check "$name output" "" "$out"
done <<'CASES'
empty TEXT|soramit-batch: TEXT is empty|search '' "$T/small.log"
blank TEXT|soramit-batch: TEXT holds only blanks, which never match|search '   ' "$T/small.log"
no Shift-JIS form|soramit-batch: TEXT holds "😀" (U+1F600), which has no Shift-JIS form|search 'a😀' "$T/small.log"
not UTF-8|soramit-batch: TEXT is not valid UTF-8 (at byte 2)|search "$(printf 'a\xff')" "$T/small.log"
bad code|soramit-batch: --code must be 0, 1, 2, 3, 8 or 9, not 4|search --code 4 abc "$T/small.log"
unknown option|soramit-batch: unknown option --frob for search|search --frob abc "$T/small.log"
count and numbers|soramit-batch: search takes --count or --numbers, not both|search --count --numbers abc "$T/small.log"
no FILE|soramit-batch: search takes TEXT and FILE (try --help)|search abc
CASES
for name in missing dir; do
    run search abc "$T/$name"
    check "$name FILE exit" 2 "$rc"
    check "$name FILE: one line naming it" "1:1" "$(printf '%s\n' "$err" | wc -l):$(printf '%s' "$err" | grep -c -F "$T/$name")"
done

harness_finish
