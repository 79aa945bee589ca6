#!/bin/bash
# The batch tool on a file of more lines than the viewer shows (65,520):
# index, pages and delete-lines reach its end, and the line counts they
# print or name are the file's own.
#   tests/cli/long_files_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$(realpath "$1")"
. "$(dirname "$0")/harness.sh"
harness_start long-files-batch

refused() {  # name, args...: exit 2, nothing on standard output, one line on standard error
    local name="$1"; shift
    run "$@"
    check "$name: exit" 2 "$rc"
    check "$name: stdout" 0 "$(stat -c %s "$T/out")"
    check "$name: one line" 1 "$(printf '%s\n' "$err" | wc -l)"
}

lines=100000
awk -v n=$lines 'BEGIN { for (i = 1; i <= n; i++) printf "line %d\n", i }' > "$T/many.log"
size=$(stat -c %s "$T/many.log")

# ---- index: the true count, of the file and of standard input
run index "$T/many.log"
check "index: the count" "0 $lines" "$rc $out"
check "index of standard input" "$lines" "$("$BATCH" index - < "$T/many.log")"
run index --offsets "$T/many.log"
check "index --offsets: the count and every start" $((lines + 2)) "$(wc -l < "$T/out")"
check "index --offsets: line 100,000" "$(($(head -n 99999 "$T/many.log" | wc -c) + 1))" "$(sed -n "$((lines + 1))p" "$T/out")"
check "index --offsets: the end" $((size + 1)) "$(tail -n 1 "$T/out")"

# ---- pages: every line, 66 rows a page, a form feed after each page
awk 'NR > 1 && (NR - 1) % 66 == 0 { printf "\f" } { print } END { printf "\f" }' "$T/many.log" > "$T/expected"
run pages "$T/many.log"
check "pages: exit" 0 "$rc"
same "pages: every line to the end" "$T/expected" "$T/out"
"$BATCH" pages - < "$T/many.log" > "$T/piped"
same "pages of standard input: every line" "$T/expected" "$T/piped"
run pages --from 70000 --to 70002 "$T/many.log"
check "pages past the viewer's lines" "$(printf 'line 70000\nline 70001\nline 70002\n\f')" "$out"
run pages --from $lines "$T/many.log"
check "pages from the last line" "$(printf 'line 100000\n\f')" "$out"
refused "pages --from past the end" pages --from $((lines + 1)) "$T/many.log"
check "pages --from past the end: the message" \
    "soramit-batch: --from 100001 is past the end: $T/many.log has 100000 lines" "$err"
"$BATCH" pages --from 100001 - < "$T/many.log" > "$T/out" 2> "$T/stderr"
check "pages --from past the end of standard input" "2 0" "$? $(stat -c %s "$T/out")"
check "pages --from past the end of standard input: the message" \
    "soramit-batch: --from 100001 is past the end: - has 100000 lines" "$(cat "$T/stderr")"

# ---- delete-lines: any line, exactly the lines asked for
cp "$T/many.log" "$T/cut.log"
run delete-lines 70000 70001 "$T/cut.log"
check "delete-lines 70000 70001: exit" "0 " "$rc $err"
awk 'NR != 70000 && NR != 70001' "$T/many.log" > "$T/expected"
same "delete-lines 70000 70001: those lines gone" "$T/expected" "$T/cut.log"
run delete-lines $lines $lines "$T/many.log"
check "delete-lines of the last line" "0 $((lines - 1))" "$rc $("$BATCH" index "$T/many.log")"
check "delete-lines of the last line: the line before ends the file" "line 99999" "$(tail -n 1 "$T/many.log")"
cp "$T/many.log" "$T/keep.log"
refused "delete-lines past the end" delete-lines 99999 100000 "$T/many.log"
case "$err" in
    *" has 99999 lines"*) check "delete-lines past the end: the true count" ok ok ;;
    *) check "delete-lines past the end: the true count" "... has 99999 lines ..." "$err" ;;
esac
same "delete-lines past the end: the file unchanged" "$T/keep.log" "$T/many.log"

harness_finish
