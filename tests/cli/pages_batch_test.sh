#!/bin/bash
# The batch tool's pages command as a user runs it: rows and form feeds,
# line numbers, headers with name and date, forced breaks, cuts at the
# column count without splitting a double-byte character, ranges, display
# codes, CR files and the refusals.
#   tests/cli/pages_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$(realpath "$1")"
SRC="$2"
: "$SRC"
. "$(dirname "$0")/harness.sh"
harness_start pages-batch

refused() {  # name, args...
    local name="$1"; shift
    run "$@"
    check "$name: exit" 2 "$rc"
    check "$name: stdout" 0 "$(stat -c %s "$T/out")"
    check "$name: one line" 1 "$(printf '%s\n' "$err" | wc -l)"
}

PAGE=$'\xcd\xdf\xb0\xbc\xde'  # ﾍﾟｰｼﾞ in Shift-JIS

# ---- rows and pages: each row + LF, each page + FF, like pr -F
for i in $(seq 1 10); do printf 'line %d\r\n' "$i"; done > "$T/ten.txt"
run pages --lines 4 "$T/ten.txt"
check "pages exit" 0 "$rc"
printf 'line 1\nline 2\nline 3\nline 4\n\fline 5\nline 6\nline 7\nline 8\n\fline 9\nline 10\n\f' > "$T/expected"
same "pages of four rows" "$T/expected" "$T/out"
check "default 66 rows: one page" 1 "$("$BATCH" pages "$T/ten.txt" | tr -cd '\f' | wc -c)"

# ---- line numbers and the range, the end lowered to the last line
run pages --numbers --from 8 --to 99 "$T/ten.txt"
printf '0008:line 8\n0009:line 9\n0010:line 10\n\f' > "$T/expected"
same "numbers and range" "$T/expected" "$T/out"

# ---- headers: lead blanks, name, date, page number
run pages --header --lines 4 --columns 20 --from 1 --to 4 "$T/ten.txt"
printf '%10s : 1%s\nline 1\nline 2\nline 3\n\f%10s : 2%s\nline 4\n\f' '' "$PAGE" '' "$PAGE" > "$T/expected"
same "header without name or date" "$T/expected" "$T/out"
cd "$T" || exit 1
name="$(realpath "$T/ten.txt" | tr 'a-z' 'A-Z')"
today="$(date +%Y-%m-%d)"
run pages --header --name --date --lines 3 --columns 10 --to 1 ten.txt
printf '%s %s : 1%s\nline 1\n\f' "$name" "$today" "$PAGE" > "$T/expected"
same "header with absolute name and date" "$T/expected" "$T/out"
run pages --name --date --to 1 ten.txt
check "name without header: no header" "$(printf 'line 1\n\f')" "$out"
cd - >/dev/null || exit 1

# ---- forced breaks: only with line numbers off
printf 'a\n<NP> next page\nb\n' > "$T/np.txt"
run pages --np "$T/np.txt"
printf 'a\n\fb\n\f' > "$T/expected"
same "forced break" "$T/expected" "$T/out"
run pages --np --numbers "$T/np.txt"
printf '0001:a\n0002:<NP> next page\n0003:b\n\f' > "$T/expected"
same "forced break off with numbers" "$T/expected" "$T/out"
run pages "$T/np.txt"
check "no --np: printed" 3 "$(grep -c "^[a-z<]" "$T/out")"

# ---- cuts at C bytes, never through a double-byte character
printf 'abcdef\nab\x8a\xbf\x8e\x9a\n' > "$T/cut.txt"
run pages --columns 3 "$T/cut.txt"
printf 'abc\nab\n\f' > "$T/expected"
same "cut at C bytes" "$T/expected" "$T/out"
run pages --columns 3 --numbers "$T/cut.txt"
printf '0001:abcdef\n0002:ab\x8a\xbf\x8e\x9a\n\f' > "$T/expected"
same "no cut with numbers" "$T/expected" "$T/out"

# ---- line ends: CR files, LF files, the last line without one
printf 'one\rtwo\rthree' > "$T/cr.txt"
run pages --cr "$T/cr.txt"
printf 'one\ntwo\nthree\n\f' > "$T/expected"
same "CR file" "$T/expected" "$T/out"

# ---- the display code: JIS read as Shift-JIS
printf '\x1b$B$"\x1b(B\n' > "$T/jis.txt"
run pages --code 2 "$T/jis.txt"
printf '\x82\xa0\n\f' > "$T/expected"
same "display code 2" "$T/expected" "$T/out"

# ---- a control byte inside a line is shown in caret notation: only the
# rows' line feeds and the pages' form feeds break the text.  The line's
# bytes are \x escapes, the expected rows too; --columns counts the line's
# own bytes.
while IFS='|' read -r name args line expected; do
    printf '%b' "$line" > "$T/control.txt"
    printf '%b' "$expected" > "$T/expected"
    # shellcheck disable=SC2086
    run pages $args "$T/control.txt"
    check "$name: exit" 0 "$rc"
    same "$name" "$T/expected" "$T/out"
done <<'EOF_CASES'
form feed||a\x0cb\n|a^Lb\n\x0c
form feed with numbers|--numbers|a\x0cb\n|0001:a^Lb\n\x0c
NUL, escape and DEL||a\x00b\x1bc\x7fd\n|a^@b^[c^?d\n\x0c
every other control byte||\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1c\x1d\x1e\x1f\n|^A^B^C^D^E^F^G^H^K^N^O^P^Q^R^S^T^U^V^W^X^Y^Z^\\^]^^^_\n\x0c
a tab stays a tab||a\tb\n|a\tb\n\x0c
CR inside an LF line||a\rb\r\n|a^Mb\n\x0c
line feed inside a CR line|--cr|a\nb\rc|a^Jb\nc\n\x0c
form feed from percent decoding|--code 3|a%0Cb\n|a^Lb\n\x0c
the cut counts the line's bytes|--columns 3|a\x0cbcd\n|a^Lb\n\x0c
JIS escapes read without code 2||\x1b$B$"\x1b(B\n|^[$B$"^[(B\n\x0c
EOF_CASES

# ---- a full disk: the reason, as the other commands give it, for a short
# output (written at the end) and a long one (written on the way)
seq 1 20000 > "$T/long.txt"
for file in ten long; do
    "$BATCH" pages "$T/$file.txt" >/dev/full 2>"$T/full.err"
    check "$file.txt to a full disk" "2:soramit-batch: cannot write the output: No space left on device" \
        "$?:$(cat "$T/full.err")"
done

# ---- refusals
refused "no file" pages
refused "missing file" pages "$T/none.txt"
refused "directory" pages "$T"
refused "lines below 2" pages --lines 1 "$T/ten.txt"
refused "columns 0" pages --columns 0 "$T/ten.txt"
refused "from 0" pages --from 0 "$T/ten.txt"
refused "from after to" pages --from 5 --to 4 "$T/ten.txt"
refused "from past the end" pages --from 11 "$T/ten.txt"
refused "bad code" pages --code 5 "$T/ten.txt"
refused "two files" pages "$T/ten.txt" "$T/np.txt"
refused "unknown flag" pages --wide "$T/ten.txt"
refused "a valued flag twice" pages --lines 4 --lines 5 "$T/ten.txt"
check "a valued flag twice: named" "soramit-batch: --lines is given twice" "$err"
refused "a flag twice" pages --numbers "$T/ten.txt" --numbers
check "a flag twice: named" "soramit-batch: --numbers is given twice" "$err"

harness_finish
