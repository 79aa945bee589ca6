#!/bin/bash
# The batch tool as a user runs it: output, exit status, messages, and files
# left untouched on every refusal.
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start batch

# A refusal: exit 2, nothing on stdout, exactly one line on stderr.
refused() {  # name, args...
    local name="$1"; shift
    run "$@"
    check "$name: exit" 2 "$rc"
    check "$name: stdout" "" "$out"
    check "$name: one line" 1 "$(printf '%s\n' "$err" | wc -l)"
}

printf 'a\nb\n' > "$T/two.log"
run index "$T/two.log"
check "index count" "2" "$out"
check "index exit" 0 "$rc"
run index --offsets "$T/two.log"
check "index offsets" "$(printf '2\n1\n3\n5')" "$out"

printf 'a\r\nb\r\n' > "$T/crlf.log"
run index --cr --offsets "$T/crlf.log"
check "index --cr" "$(printf '3\n1\n3\n6\n7')" "$out"

head -c 2500 /dev/zero | tr '\0' x > "$T/long.log"
run index --offsets "$T/long.log"
check "index cuts 1,024-byte pieces" "$(printf '3\n1\n1025\n2049\n2501')" "$out"

: > "$T/empty.log"
run index --offsets "$T/empty.log"
check "index empty" "$(printf '0\n1')" "$out"

run index --offsets "$SRC/samples/capture-sjis.log"
size=$(stat -c %s "$SRC/samples/capture-sjis.log")
check "sample ends at its size" "$((size + 1))" "$(printf '%s\n' "$out" | tail -n 1)"
check "sample count" "$(($(printf '%s\n' "$out" | wc -l) - 2))" "$(printf '%s\n' "$out" | head -n 1)"

refused "missing file" index "$T/none.log"
refused "directory" index "$T"
refused "unknown option" index --bogus "$T/two.log"
refused "no file" index
refused "unknown command" frobnicate "$T/two.log"

# delete-lines
printf 'one\ntwo\nthree\n' > "$T/three.log"
run delete-lines 2 2 "$T/three.log"
check "delete-lines exit" 0 "$rc"
check "delete-lines result" "$(printf 'one\nthree\n')" "$(cat "$T/three.log")"
check "no backup by default" "no" "$([ -e "$T/three.bak" ] && echo yes || echo no)"

printf 'one\ntwo\nthree\n' > "$T/three.log"
run delete-lines 1 2 --backup "$T/three.log"
check "delete-lines --backup result" "three" "$(cat "$T/three.log")"
check "delete-lines --backup keeps the old file" "$(printf 'one\ntwo\nthree')" "$(cat "$T/three.bak")"
check "no work file left" "three.bak three.log" "$(cd "$T" && ls three* .three* asdfgh.jkl 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"

printf 'one\ntwo\nthree\n' > "$T/keep.log"
cp "$T/keep.log" "$T/keep.orig"
for range in "0 1" "2 1" "3 4" "4 4" "x 2" "1 99999999999"; do
    # shellcheck disable=SC2086
    refused "delete-lines $range" delete-lines $range "$T/keep.log"
    check "delete-lines $range leaves the file" "" "$(cmp "$T/keep.log" "$T/keep.orig" 2>&1)"
done
refused "delete-lines -1 1" delete-lines -1 1 "$T/keep.log"
check "a negative line number is named" "soramit-batch: FIRST must be a line number of 1 or more, not -1" "$err"
refused "delete-lines 1 x" delete-lines 1 x "$T/keep.log"
check "a word for a line number is named" 'soramit-batch: LAST must be a line number, not "x"' "$err"
check "line number errors leave the file" "" "$(cmp "$T/keep.log" "$T/keep.orig" 2>&1)"
refused "delete-lines missing file" delete-lines 1 1 "$T/none.log"
refused "delete-lines unknown option" delete-lines 1 1 --force "$T/keep.log"

# A range past the end names the file's line count; in a file longer than
# the index holds, it says where the index stops instead.
seq 1 100000 > "$T/long.log"
seq 1 65520 > "$T/full.log"
cp "$T/long.log" "$T/long.orig"
cp "$T/full.log" "$T/full.orig"
while IFS='|' read -r first last file message; do
    refused "delete-lines $first $last in $file" delete-lines "$first" "$last" "$T/$file.log"
    check "delete-lines $first $last in $file: message" \
        "soramit-batch: lines $first-$last are out of range: $T/$file.log $message" "$err"
    check "delete-lines $first $last leaves $file" "" "$(cmp "$T/$file.log" "$T/$file.orig" 2>&1)"
done <<'EOF_CASES'
100001|100001|long|has 100000 lines (1 <= FIRST <= LAST <= 100000)
99999|100001|long|has 100000 lines (1 <= FIRST <= LAST <= 100000)
2|1|long|has 100000 lines (1 <= FIRST <= LAST <= 100000)
65521|65521|full|has 65520 lines (1 <= FIRST <= LAST <= 65520)
4|4|keep|has 3 lines (1 <= FIRST <= LAST <= 3)
EOF_CASES

# Another program holds the file: the in-use text, and nothing changes.
exec 9<"$T/keep.log"
flock -s 9
refused "delete-lines in use" delete-lines 1 1 "$T/keep.log"
check "in-use text" "soramit-batch: 「$T/keep.log」は、他のアプリケーションで使用中のため更新できません。" "$err"
check "in use leaves the file" "" "$(cmp "$T/keep.log" "$T/keep.orig" 2>&1)"
exec 9<&-

# An option given twice is refused, with or without a value, and nothing is
# written: no output file, the file as it was.
while IFS='|' read -r option message args; do
    cp "$T/keep.orig" "$T/keep.log"
    rm -f "$T/keep.bak" "$T/a.out" "$T/b.out"
    # shellcheck disable=SC2086
    refused "$option given twice" $args
    check "$option given twice: message" "soramit-batch: $option is given twice$message" "$err"
    check "$option given twice: nothing written" "keep.log keep.orig" "$(cd "$T" && ls keep* a.out b.out 2>/dev/null | tr '\n' ' ' | sed 's/ $//')"
    check "$option given twice leaves the file" "" "$(cmp "$T/keep.log" "$T/keep.orig" 2>&1)"
done <<EOF_CASES
-o| for convert|convert lf -o $T/a.out -o $T/b.out $T/keep.log
--code| for convert|convert nippon --code 2 --code 1 -o $T/a.out $T/keep.log
--backup| for convert|convert crlf --backup --backup $T/keep.log
--backup| for delete-lines|delete-lines 1 1 --backup $T/keep.log --backup
--cr| for index|index --cr --cr $T/keep.log
--fold| for search|search --fold --fold one $T/keep.log
--code| for search|search --code 0 --code 0 one $T/keep.log
--32| for dump|dump --32 --32 $T/keep.log
EOF_CASES

harness_finish
