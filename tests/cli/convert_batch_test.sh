#!/bin/bash
# soramit-batch convert as a user runs it: every mode, in place and with -o,
# and the refusals that change nothing.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start convert
hexof() { od -An -tx1 -v "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# The JIS and EUC samples turn into the Shift-JIS sample byte for byte.
run convert nippon --code 2 -o "$T/from-jis.log" "$SRC/samples/capture-jis.log"
check "nippon jis exit" 0 "$rc"
check "nippon jis equals the Shift-JIS sample" "" "$(cmp "$T/from-jis.log" "$SRC/samples/capture-sjis.log" 2>&1)"
run convert nippon --code 1 -o "$T/from-euc.log" "$SRC/samples/capture-euc.log"
check "nippon euc equals the Shift-JIS sample" "" "$(cmp "$T/from-euc.log" "$SRC/samples/capture-sjis.log" 2>&1)"

# nippon without a code is refused as the viewer refuses it.
cp "$SRC/samples/capture-jis.log" "$T/jis.log"
run convert nippon "$T/jis.log"
check "nippon without code exit" 2 "$rc"
check "nippon without code text" "soramit-batch: 標準値のままでは日本語変換できません。" "$err"
check "nippon without code leaves the file" "" "$(cmp "$T/jis.log" "$SRC/samples/capture-jis.log" 2>&1)"

# In place, with and without a backup.
printf 'a\r\nbb\r\n' > "$T/lf.log"
run convert lf "$T/lf.log"
check "lf in place" "61 0a 62 62 0a" "$(hexof "$T/lf.log")"
check "lf no backup" "no" "$([ -e "$T/lf.bak" ] && echo yes || echo no)"
run convert crlf --backup "$T/lf.log"
check "crlf in place" "61 0d 0a 62 62 0d 0a" "$(hexof "$T/lf.log")"
check "crlf backup keeps the old file" "61 0a 62 62 0a" "$(hexof "$T/lf.bak")"
check "no work file left" "lf.bak lf.log" "$(cd "$T" && ls lf* .lf* Temp.log 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"

printf 'abcdefgh\r\n' > "$T/wrap.log"
run convert wrap --wrap 3 -o "$T/wrapped.log" "$T/wrap.log"
check "wrap 3" "$(printf 'abc\r\ndef\r\ngh\r\n' | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" "$(hexof "$T/wrapped.log")"
check "-o leaves FILE" "abcdefgh" "$(tr -d '\r' < "$T/wrap.log")"

printf '100%%41 %%82%%A0\n' > "$T/mime.log"
run convert mime -o "$T/mime.out" "$T/mime.log"
check "mime" "31 30 30 41 20 82 a0 0a" "$(hexof "$T/mime.out")"

# delete: one entry "line 2" spanning two lines, in a settings file of our own.
{
    head -c 66 /dev/zero; printf '\001\000'; head -c 188 /dev/zero
    printf 'line 2%42s' ''; printf '%14s' ''; printf '\002\000'
} > "$T/S.DAT"
printf 'line 1\nline 2\nline 3\nline 4\n' > "$T/del.log"
run convert delete --settings "$T/S.DAT" "$T/del.log"
check "delete exit" 0 "$rc"
check "delete" "$(printf 'line 1\nline 4')" "$(cat "$T/del.log")"
head -c 256 "$T/S.DAT" > "$T/empty.DAT"
run convert delete --settings "$T/empty.DAT" "$T/del.log"
check "delete without entries is refused" 2 "$rc"

# board: 48 lines or fewer become empty.
for i in $(seq 1 48); do printf 'menu %d\r\n' "$i"; done > "$T/board.log"
run convert board --backup "$T/board.log"
check "board empties a short file" "0" "$(stat -c %s "$T/board.log")"
check "board never keeps a backup" "no" "$([ -e "$T/board.bak" ] && echo yes || echo no)"

# UTF-8 (--code 8): text that Shift-JIS holds converts as iconv -t CP932
# converts it; a character without a form, or a byte of no UTF-8 character,
# refuses the whole command and leaves the file and OUT alone.
printf '\xef\xbd\xb1 ログ①髙\r\nabc\r\n' > "$T/u8.log"
run convert nippon --code 8 -o "$T/u8.out" "$T/u8.log"
check "nippon utf8 exit" 0 "$rc"
check "nippon utf8 equals iconv" "$(iconv -f UTF-8 -t CP932 "$T/u8.log" | od -An -tx1 -v | tr -s ' \n' ' ' | sed 's/^ //; s/ $//')" "$(hexof "$T/u8.out")"
cp "$SRC/samples/capture-utf8.log" "$T/sample-u8.log"
run convert nippon --code 8 "$T/sample-u8.log"
check "nippon utf8 without a form exit" 2 "$rc"
check "nippon utf8 without a form text" "soramit-batch: 4行目の「€」(U+20AC)はシフトJISにないため、日本語変換できません。" "$err"
check "nippon utf8 leaves the file" "" "$(cmp "$T/sample-u8.log" "$SRC/samples/capture-utf8.log" 2>&1)"
check "nippon utf8 leaves no work file" "sample-u8.log" "$(cd "$T" && ls sample-u8* .sample-u8* 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
printf 'ok\n\xe3\x81\n' > "$T/bad-u8.log"
run convert nippon --code 8 -o "$T/bad-u8.out" "$T/bad-u8.log"
check "nippon utf8 invalid byte exit" 2 "$rc"
check "nippon utf8 invalid byte text" "soramit-batch: 2行目にUTF-8の文字でないバイトがあるため、日本語変換できません。" "$err"
check "nippon utf8 invalid byte writes no OUT" "no" "$([ -e "$T/bad-u8.out" ] && echo yes || echo no)"

# pages and search read the UTF-8 sample through code 8: the page shows
# Shift-JIS, "€" as the unassigned pair FC FC and the invalid byte as FF.
run pages --code 8 --lines 20 "$SRC/samples/capture-utf8.log"
check "pages utf8 exit" 0 "$rc"
sjis_line="$(printf '2026/12/21 05:00 接続しました。' | iconv -f UTF-8 -t CP932)"
check "pages utf8 line 2" "1" "$(printf '%s\n' "$out" | sed -n 2p | LC_ALL=C grep -acF "$sjis_line")"
check "pages utf8 euro" "1" "$(printf '%s\n' "$out" | sed -n 4p | LC_ALL=C grep -ac $'5\xfc\xfc ')"
check "pages utf8 invalid byte" "1" "$(printf '%s\n' "$out" | sed -n 7p | LC_ALL=C grep -acF $'[\xff]')"
run search --code 8 --numbers "$(printf 'ログ')" "$SRC/samples/capture-utf8.log"
check "search utf8" "$(printf '1\n8')" "$out"
run search --numbers "$(printf 'ログ')" "$SRC/samples/capture-utf8.log"
check "search without code 8 finds none" "" "$out"

# Refusals: exit 2, one line, nothing changed.
printf 'keep\r\n' > "$T/keep.log"
for args in "frob $T/keep.log" "wrap --wrap 1 $T/keep.log" "nippon --code 4 $T/keep.log" \
            "lf --bogus $T/keep.log" "lf $T/none.log" "lf $T" "lf -o $T/keep.log $T/keep.log" "lf"; do
    # shellcheck disable=SC2086
    run convert $args
    check "refused: $args" 2 "$rc"
    check "one line: $args" 1 "$(printf '%s\n' "$err" | wc -l)"
    check "unchanged: $args" "6b 65 65 70 0d 0a" "$(hexof "$T/keep.log")"
done

# An argument error says what is wrong with the argument.
run convert wrap --wrap "$T/keep.log"
check "--wrap takes a number" "soramit-batch: --wrap needs a number from 2 to 256, not $T/keep.log" "$err"
run convert lf
check "a mode without a file" "soramit-batch: convert lf needs a FILE (try --help)" "$err"
check "argument errors leave the file" "6b 65 65 70 0d 0a" "$(hexof "$T/keep.log")"

exec 9<"$T/keep.log"
flock -s 9
run convert lf "$T/keep.log"
check "in use" "soramit-batch: 「$T/keep.log」は、他のアプリケーションで使用中のため更新できません。" "$err"
check "in use unchanged" "6b 65 65 70 0d 0a" "$(hexof "$T/keep.log")"
exec 9<&-

harness_finish
