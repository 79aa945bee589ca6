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

harness_finish
