#!/bin/bash
# The batch tool's binary display commands as a user runs them: dump,
# binary, extended and restore; byte-exact output, round trips, exit status,
# messages, and files left untouched on every refusal.
#   tests/cli/dump_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$1"
SRC="$2"  # the source tree (unused for now: every file here is generated)
: "$SRC"
. "$(dirname "$0")/harness.sh"
harness_start dump-batch

# A refusal: exit 2, nothing on stdout, exactly one line on stderr.
refused() {  # name, args...
    local name="$1"; shift
    run "$@"
    check "$name: exit" 2 "$rc"
    check "$name: stdout" 0 "$(stat -c %s "$T/out")"
    check "$name: one line" 1 "$(printf '%s\n' "$err" | wc -l)"
}

# ---- dump: the examples, byte for byte
printf 'Hello, world\r\n\0\0' > "$T/hello.bin"
run dump "$T/hello.bin"
check "dump exit" 0 "$rc"
printf '000000 48656C6C 6F2C2077 6F726C64 0D0A0000  Hello, world....' > "$T/expected"
same "dump of 16 bytes" "$T/expected" "$T/out"
run dump --32 "$T/hello.bin"
printf '000000 48656C6C 6F2C2077 6F726C64 0D0A0000%39sHello, world....' '' > "$T/expected"
same "dump --32 of 16 bytes" "$T/expected" "$T/out"

printf 'A' > "$T/one.bin"
run dump "$T/one.bin"
printf '000000 41%35sA' '' > "$T/expected"
same "dump of 1 byte" "$T/expected" "$T/out"

printf 'AB\x82\xa0\xeb\x41\x81\x7f\x00' > "$T/sjis.bin"
run dump "$T/sjis.bin"
printf '000000 414282A0 EB41817F 00%17sAB\x82\xa0.A\x81\x7f.' '' > "$T/expected"
same "dump character column" "$T/expected" "$T/out"

# The digits and addresses of a random file against xxd's.
head -c 100000 /dev/urandom > "$T/random.bin"
run dump "$T/random.bin"
tr -d '\r' < "$T/out" | cut -c 1-6,8-42 > "$T/ours"
xxd -g4 -u "$T/random.bin" | cut -c 3-8,11-45 | tr a-f A-F > "$T/theirs"
same "dump digits as xxd -g4 -u" "$T/theirs" "$T/ours"
check "dump lines end with CR LF but the last" "6249" "$(grep -c $'\r$' "$T/out")"
run dump --32 "$T/random.bin"
check "dump --32 lines" "3125" "$(($(wc -l < "$T/out") + 1))"

: > "$T/empty.bin"
run dump "$T/empty.bin"
check "dump of an empty file: exit" 0 "$rc"
check "dump of an empty file: no output" 0 "$(stat -c %s "$T/out")"

# ---- binary: xxd's plain digits, 32 bytes a line, with CR LF
for size in 1 31 32 33 256 257 100000; do
    head -c "$size" "$T/random.bin" > "$T/part.bin"
    run binary "$T/part.bin"
    xxd -p -c 32 -u "$T/part.bin" | sed 's/$/\r/' > "$T/expected"
    same "binary of $size bytes" "$T/expected" "$T/out"
done

# ---- extended: the examples
x() { run extended "$1"; printf "$2" > "$T/expected"; same "extended $3" "$T/expected" "$T/out"; }
head -c 16 /dev/zero > "$T/z16"; x "$T/z16" '00-F\r\n' "16 zero bytes"
head -c 17 /dev/zero > "$T/z17"; x "$T/z17" '00-F00\r\n' "17 zero bytes"
printf 'AAB' > "$T/aab"; x "$T/aab" '41-142\r\n' "41 41 42"
head -c 600 /dev/zero | tr '\0' ' ' > "$T/blanks"
runs() { printf '20-F%.0s' $(seq 1 "$1"); }
x "$T/blanks" "$(runs 16)20\r\n$(runs 15)20-E\r\n$(runs 5)20-7\r\n" "600 blanks"

# ---- round trips, through both files; past the index (3 MB: 98,304 lines)
head -c 3000000 /dev/urandom > "$T/big.bin"
for f in one.bin hello.bin random.bin big.bin; do
    for kind in binary extended; do
        run "$kind" "$T/$f"
        mv "$T/out" "$T/$f.$kind"
        run restore "$T/$f.$kind" "$T/$f.$kind.XXX"
        check "restore $f from $kind: exit" 0 "$rc"
        same "restore $f from $kind" "$T/$f" "$T/$f.$kind.XXX"
    done
done
# A binary display file whose CR LF became LF restores the same bytes.
tr -d '\r' < "$T/random.bin.binary" > "$T/lf.b"
run restore "$T/lf.b" "$T/lf.XXX"
same "restore after CR LF became LF" "$T/random.bin" "$T/lf.XXX"
check "restore leaves no work file" "" "$(cd "$T" && ls -A | grep soramit)"

# ---- refusals change nothing
printf '%s\r\n' '-141' > "$T/not.b"
refused "restore of a repeat first" restore "$T/not.b" "$T/not.XXX"
check "restore refusal text" "soramit-batch: ﾊﾞｲﾅﾘ表示ﾌｧｲﾙではないようです。確認してください。" "$err"
check "restore refusal writes no OUT" "no" "$([ -e "$T/not.XXX" ] && echo yes || echo no)"
printf 'earlier' > "$T/kept.XXX"
refused "restore of a repeat first over OUT" restore "$T/not.b" "$T/kept.XXX"
check "restore refusal keeps OUT" "earlier" "$(cat "$T/kept.XXX")"

cp "$T/hello.bin.binary" "$T/self.b"
cp "$T/self.b" "$T/self.orig"
refused "restore into FILE" restore "$T/self.b" "$T/self.b"
check "restore into FILE text" "soramit-batch: 元ファイルと同名のファイル名は使用できません。" "$err"
refused "restore into FILE in upper case" restore "$T/self.b" "$T/SELF.B"
refused "restore into FILE by another path" restore "$T/self.b" "$T/../$(basename "$T")/self.b"
ln -s "$T/self.b" "$T/self.link"
refused "restore into a link to FILE" restore "$T/self.b" "$T/self.link"
same "FILE left alone" "$T/self.orig" "$T/self.b"
mkdir "$T/dir"
refused "restore into a directory" restore "$T/self.b" "$T/dir"
refused "restore of a missing file" restore "$T/none.b" "$T/none.XXX"
refused "restore of a directory" restore "$T/dir" "$T/dir.XXX"
refused "restore without OUT" restore "$T/self.b"
refused "restore unknown option" restore --force "$T/self.b" "$T/x.XXX"
check "refusals wrote nothing" "no" "$([ -e "$T/none.XXX" ] || [ -e "$T/dir.XXX" ] || [ -e "$T/x.XXX" ] && echo yes || echo no)"

for cmd in dump binary extended; do
    refused "$cmd of a missing file" "$cmd" "$T/none.bin"
    check "$cmd of a missing file text" "soramit-batch: 「$T/none.bin」が見つかりません。" "$err"
    refused "$cmd of a directory" "$cmd" "$T/dir"
    refused "$cmd without FILE" "$cmd"
    refused "$cmd of two files" "$cmd" "$T/one.bin" "$T/one.bin"
done
refused "dump unknown option" dump --64 "$T/one.bin"
refused "binary has no --32" binary --32 "$T/one.bin"

# The largest file a dump shows, and one byte more.
truncate -s 8388352 "$T/limit.bin"
run dump "$T/limit.bin"
check "dump of 8,388,352 bytes: exit" 0 "$rc"
check "dump of 8,388,352 bytes: last line" "7FFEF0 00000000 00000000 00000000 00000000  ................" "$(tail -n 1 "$T/out")"
truncate -s 8388353 "$T/over.bin"
for cmd in dump binary extended; do
    refused "$cmd over the limit" "$cmd" "$T/over.bin"
done
check "over the limit text" "soramit-batch: 「$T/over.bin」は8,388,352バイトを超えるため、ﾊﾞｲﾅﾘ表示できません。" "$err"

# Another program holds the file.
exec 9<"$T/one.bin"
flock -x 9
refused "dump in use" dump "$T/one.bin"
check "dump in-use text" "soramit-batch: 「$T/one.bin」は、他のアプリケーションで使用中のため参照できません。" "$err"
exec 9<&-

# A full disk on standard output is reported.
if [ -w /dev/full ]; then
    "$BATCH" dump "$T/random.bin" >/dev/full 2>"$T/stderr"
    check "dump to a full disk: exit" 2 "$?"
    check "dump to a full disk: message" "1" "$(grep -c 'cannot write the output' "$T/stderr")"
fi

harness_finish
