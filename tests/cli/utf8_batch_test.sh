#!/bin/bash
# soramit-batch convert utf8 as a user runs it, against the system's iconv:
# the Shift-JIS sample as `iconv -f CP932 -t UTF-8` writes it, JIS and EUC
# as their Shift-JIS (convert nippon) through iconv, standard input and
# output, CR files, long lines, the refusal of bytes without a character
# (nothing written, OUT untouched) and --replace.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start utf8
hexof() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
S="$SRC/samples"

# Shift-JIS: byte for byte what iconv writes.
iconv -f CP932 -t UTF-8 "$S/capture-sjis.log" >"$T/sjis.iconv"
run convert utf8 -o "$T/sjis.utf8" "$S/capture-sjis.log"
check "sjis exit" 0 "$rc"
check "sjis quiet" "" "$err"
same "sjis equals iconv" "$T/sjis.iconv" "$T/sjis.utf8"

# JIS and EUC: through the Shift-JIS of convert nippon, then iconv.
for pair in 2:jis 1:euc; do
    code="${pair%%:*}"
    enc="${pair#*:}"
    run convert nippon --code "$code" -o "$T/$enc.sjis" "$S/capture-$enc.log"
    iconv -f CP932 -t UTF-8 "$T/$enc.sjis" >"$T/$enc.iconv"
    run convert utf8 --code "$code" -o "$T/$enc.utf8" "$S/capture-$enc.log"
    check "$enc exit" 0 "$rc"
    same "$enc equals nippon then iconv" "$T/$enc.iconv" "$T/$enc.utf8"
done

# Standard input and output, as the other convert modes take them.
run convert utf8 -o - - <"$S/capture-sjis.log"
same "stdin to stdout equals iconv" "$T/sjis.iconv" "$T/out"

# A file of characters from every row, with CR-only lines, NEC and IBM
# extensions and lines past 1,024 bytes whose pairs the reader's cuts split.
{
    printf 'x'
    for _ in $(seq 1 700); do printf '\x82\xa0'; done
    printf '\r\n\x87\x40\xed\x40\xfa\x5c\xb1\x5c\x7e\r'
    for _ in $(seq 1 600); do printf '\x93\xfa\x96\x7b'; done
    printf '\rend'
} >"$T/mixed.log"
iconv -f CP932 -t UTF-8 "$T/mixed.log" >"$T/mixed.iconv"
run convert utf8 --cr -o "$T/mixed.utf8" "$T/mixed.log"
check "mixed exit" 0 "$rc"
same "mixed (CR lines, long lines) equals iconv" "$T/mixed.iconv" "$T/mixed.utf8"

# Bytes without a character: refused with exit 2, OUT as it was.
printf 'ab\r\n' >"$T/bad.log"
printf 'ok\x82\xa0\x85\x40z\r\n\xff\r\n\x82' >>"$T/bad.log"
printf 'older' >"$T/kept.utf8"
run convert utf8 -o "$T/kept.utf8" "$T/bad.log"
check "refusal exit" 2 "$rc"
check "refusal names the first" "soramit-batch: $T/bad.log: line 2, byte 5: 0x85 0x40 has no character in code page 932 (--replace writes U+FFFD for such bytes)" "$err"
check "refusal leaves OUT" "older" "$(cat "$T/kept.utf8")"
run convert utf8 -o "$T/new.utf8" "$T/bad.log"
check "refusal makes no OUT" "no" "$([ -e "$T/new.utf8" ] && echo yes || echo no)"
run convert utf8 -o - "$T/bad.log"
check "refusal writes nothing to stdout" "0" "$(stat -c %s "$T/out")"
check "no work file left" "bad.log kept.utf8" "$(cd "$T" && ls -A | grep -E '^(bad|kept|new|\.)' | tr '\n' ' ' | sed 's/ $//')"

# Each kind alone: a lone lead byte, a lead at the end, a single byte.
for k in '\x82\n:line 1, byte 1: 0x82' 'a\n\x9f:line 2, byte 1: 0x9F at the end of the file' \
         '\x80:line 1, byte 1: 0x80' 'xy\xa0\n:line 1, byte 3: 0xA0' '\xfd\xfe:line 1, byte 1: 0xFD'; do
    printf "${k%%:*}" >"$T/one.log"
    run convert utf8 -o "$T/one.utf8" "$T/one.log"
    check "refused: ${k#*:}" "soramit-batch: $T/one.log: ${k#*:} has no character in code page 932 (--replace writes U+FFFD for such bytes)" "$err"
done

# --replace: U+FFFD for each, the count and the first on standard error.
run convert utf8 --replace -o "$T/replaced.utf8" "$T/bad.log"
check "replace exit" 0 "$rc"
check "replace report" "soramit-batch: $T/bad.log: 3 written as U+FFFD, the first at line 2, byte 5: 0x85 0x40 has no character in code page 932" "$err"
check "replace bytes" "$(printf 'ab\r\nok\xe3\x81\x82\xef\xbf\xbdz\r\n\xef\xbf\xbd\r\n\xef\xbf\xbd' | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" "$(hexof "$T/replaced.utf8")"

# Never in place; the options of the rewrites are not its own.
cp "$S/capture-sjis.log" "$T/inplace.log"
run convert utf8 "$T/inplace.log"
check "in place refused" "soramit-batch: convert utf8 writes a copy and never rewrites FILE: give -o OUT (-o - for standard output)" "$err"
check "in place exit" 2 "$rc"
same "in place leaves FILE" "$S/capture-sjis.log" "$T/inplace.log"
run convert utf8 -o "$T/inplace.log" "$T/inplace.log"
check "-o FILE refused" "soramit-batch: -o names FILE itself; convert utf8 writes a copy beside it" "$err"
same "-o FILE leaves FILE" "$S/capture-sjis.log" "$T/inplace.log"
run convert utf8 --backup -o "$T/x.utf8" "$T/inplace.log"
check "--backup refused" 2 "$rc"
run convert lf --replace -o "$T/x.log" "$T/inplace.log"
check "--replace only for utf8" "soramit-batch: --replace is for convert utf8" "$err"

harness_finish
