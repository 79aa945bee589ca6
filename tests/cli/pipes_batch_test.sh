#!/bin/bash
# The batch tool in pipes: "-" as FILE reads standard input and "-" as OUT
# (or -o -) writes standard output, byte for byte as the file forms do;
# the line-by-line commands hold only a bounded part of a long input; a
# rewrite in place of standard input is refused.
#   tests/cli/pipes_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$(realpath "$1")"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start pipes-batch

# ---- fixtures: the samples, lines longer than a read, a CR file, more
# lines than the index holds, a long line that fails to convert
cp "$SRC"/samples/capture-*.log "$T/"
python3 - "$T" <<'PY'
import sys
t = sys.argv[1]
open(t + "/long.txt", "wb").write(b"".join(b"%d " % i + b"x" * (i * 997 % 5000) + b"\n" for i in range(60)))
open(t + "/cr.txt", "wb").write(b"".join(b"row %d OK\r" % i for i in range(500)))
open(t + "/many.txt", "wb").write(b"".join(b"%d OK\n" % i for i in range(70000)))
open(t + "/empty.txt", "wb").close()
open(t + "/text.txt", "wb").write(b"hello\n")
open(t + "/bad-euc.txt", "wb").write(b"\xa4\xa2 OK\n" + b"a" * 300000 + b"\xa4\xa2\xa1\x20" + b"b" * 999 + b"\n\xa4\xa2 end\n")
PY

# Each case: a command's file form against its pipe form, stdout and stderr
# and exit status byte for byte.  @ stands for the FILE (a name, or "-").
piped() {  # name, file, args with @...
    local name="$1" file="$2"; shift 2
    local fileArgs=() pipeArgs=() a
    for a in "$@"; do
        if [ "$a" = @ ]; then fileArgs+=("$T/$file"); pipeArgs+=(-); else fileArgs+=("$a"); pipeArgs+=("$a"); fi
    done
    "$BATCH" "${fileArgs[@]}" >"$T/file.out" 2>"$T/file.err"
    local fileRc=$?
    "$BATCH" "${pipeArgs[@]}" <"$T/$file" >"$T/pipe.out" 2>"$T/pipe.err"
    local pipeRc=$?
    check "$name: exit" "$fileRc" "$pipeRc"
    same "$name: stdout" "$T/file.out" "$T/pipe.out"
    check "$name: stderr" "$(sed "s|$T/$file|-|g" "$T/file.err")" "$(cat "$T/pipe.err")"
}

while read -r name file args; do
    # shellcheck disable=SC2086
    piped "$name" "$file" $args
done <<'CASES'
index-sjis        capture-sjis.log index --offsets @
index-long        long.txt         index --offsets @
index-cr          cr.txt           index --cr --offsets @
index-many        many.txt         index @
search-sjis       capture-sjis.log search --numbers OK @
search-long       long.txt         search x @
search-many       many.txt         search --count 9 @
search-cr         cr.txt           search --cr 9 @
search-jis        capture-jis.log  search --code 2 --count OK @
pages-sjis        capture-sjis.log pages --numbers --lines 10 @
pages-range       many.txt         pages --from 65000 --to 66000 @
pages-long        long.txt         pages --columns 40 @
pages-euc         capture-euc.log  pages --code 1 @
dump-sjis         capture-sjis.log dump @
dump-32           long.txt         dump --32 @
binary-sjis       capture-sjis.log binary @
extended-euc      capture-euc.log  extended @
detect-jis        capture-jis.log  detect @
detect-euc        capture-euc.log  detect @
restore-text      text.txt         restore @ -
empty-index       empty.txt        index @
empty-search      empty.txt        search OK @
empty-pages       empty.txt        pages @
empty-dump        empty.txt        dump @
empty-detect      empty.txt        detect @
empty-restore     empty.txt        restore @ -
empty-convert     empty.txt        convert lf -o - @
CASES

# convert: FILE from standard input, OUT to standard output, both
convert_case() {  # name, file, args...
    local name="$1" file="$2"; shift 2
    "$BATCH" convert "$@" -o "$T/expected" "$T/$file" 2>"$T/file.err"
    check "$name: file form" "0" "$?"
    "$BATCH" convert "$@" -o - - <"$T/$file" >"$T/both.out" 2>"$T/pipe.err"
    check "$name: exit" 0 "$?"
    same "$name: stdin to stdout" "$T/expected" "$T/both.out"
    "$BATCH" convert "$@" -o "$T/to-file" - <"$T/$file"
    same "$name: stdin to OUT" "$T/expected" "$T/to-file"
    "$BATCH" convert "$@" -o - "$T/$file" >"$T/to-stdout"
    same "$name: FILE to stdout" "$T/expected" "$T/to-stdout"
}
convert_case "convert jis" capture-jis.log nippon --code 2
convert_case "convert euc" capture-euc.log nippon --code 1
convert_case "convert crlf" capture-sjis.log crlf
convert_case "convert wrap long" long.txt wrap --wrap 70
convert_case "convert cr" cr.txt lf --cr
# The long line fails to convert and is copied from its start as it is.
convert_case "convert failing long line" bad-euc.txt nippon --code 1
check "failing long line kept as it was" "$(sed -n 2p "$T/bad-euc.txt" | md5sum)" "$(sed -n 2p "$T/both.out" | md5sum)"

# The example pipe of nkf-like use.
cat "$T/capture-jis.log" | "$BATCH" convert nippon --code 2 -o - - >"$T/log.sjis"
same "cat | convert | file" "$T/capture-sjis.log" "$T/log.sjis"

# ---- restore: FILE from standard input, OUT to standard output
"$BATCH" binary "$T/capture-sjis.log" | "$BATCH" restore - "$T/copy"
same "binary | restore - OUT" "$T/capture-sjis.log" "$T/copy"
"$BATCH" binary "$T/long.txt" | "$BATCH" restore - - >"$T/copy2"
same "binary | restore - -" "$T/long.txt" "$T/copy2"
"$BATCH" binary "$T/long.txt" >"$T/long.bin"
"$BATCH" restore "$T/long.bin" - >"$T/copy3"
same "restore FILE -" "$T/long.txt" "$T/copy3"
# ---- rewrites in place of standard input are refused
run convert lf - </dev/null
check "convert in place of stdin: exit" 2 "$rc"
check "convert in place of stdin: message" \
    "soramit-batch: convert cannot rewrite standard input in place; give -o OUT (-o - for standard output)" "$err"
run delete-lines 1 1 - </dev/null
check "delete-lines of stdin: exit" 2 "$rc"
check "delete-lines of stdin: message" \
    "soramit-batch: delete-lines cannot rewrite standard input in place; give it a FILE" "$err"

# ---- nothing is left in the temporary folder
mkdir "$T/tmp"
TMPDIR="$T/tmp" "$BATCH" convert lf -o - - <"$T/long.txt" >/dev/null
TMPDIR="$T/tmp" "$BATCH" binary - <"$T/long.txt" | TMPDIR="$T/tmp" "$BATCH" restore - - >/dev/null
TMPDIR="$T/tmp" "$BATCH" dump - <"$T/empty.txt" >/dev/null 2>&1
check "temporary files removed" "" "$(ls -A "$T/tmp")"

# ---- a long input through the line-by-line commands holds little: 64 MiB
# of lines, searched and indexed from a pipe, in well under 64 MiB
if [ -x /usr/bin/time ]; then
    for args in "search --count zzz -" "pages --from 65000 -" "convert crlf -o - -" "index -"; do
        # shellcheck disable=SC2086
        kib=$(yes "0123456789 abcdefghij 0123456789 abcdefghij 0123456789 abcdefghij" | head -c 67108864 |
            /usr/bin/time -f %M "$BATCH" $args 2>&1 >/dev/null | tail -n 1)
        check "bounded memory, $args (KiB < 32768)" yes "$([ "$kib" -lt 32768 ] && echo yes || echo "no: $kib")"
    done
fi

harness_finish
