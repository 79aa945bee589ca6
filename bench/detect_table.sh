#!/bin/bash
# soramit-batch detect against nkf --guess on a table of files made from the
# sample capture with iconv and nkf: Shift-JIS, EUC-JP (also with half-width
# kana), 7-bit JIS, UTF-8 (with and without a BOM), UTF-16 (LE and BE, with
# and without a BOM), Latin-1 and binary files, from about 200 bytes to
# 100 KB.  One row a file: what it is, each tool's answer and whether it was
# right; "damaging" counts the answers that name a display code which,
# applied, would damage the file (a code other than 標準 for a file of
# another kind; for nkf, a wrong code to convert from).
#   bench/detect_table.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
BATCH="$BUILD/soramit-batch"
SAMPLE="$ROOT/samples/capture-sjis.log"
T="$(mktemp -d "${TMPDIR:-/tmp}/soramit-detect-XXXXXX")"
trap 'rm -rf "$T"' EXIT

# The capture as UTF-8, and its first N lines, or the whole capture repeated
# to about 100 KB.
iconv -f CP932 -t UTF-8 "$SAMPLE" >"$T/text.utf8"
for _ in $(seq 1 10); do cat "$T/text.utf8"; done | head -n 1500 >"$T/big.utf8" || true
part() {  # LINES (or "big") -> UTF-8 text on stdout
    if [ "$1" = big ]; then cat "$T/big.utf8"; else head -n "$1" "$T/text.utf8"; fi
}
# Half-width katakana lines, as a terminal capture of the time has them,
# with kanji and without.
kana() {
    for i in $(seq 1 "$1"); do printf 'ｼｽﾃﾑ %d: ﾃﾞｰﾀを受信しました（ﾌｧｲﾙ）\r\n' "$i"; done
}
kanaonly() {
    for i in $(seq 1 "$1"); do printf 'ｼｽﾃﾑ %d: ﾃﾞｰﾀ ｦ ｼﾞｭｼﾝ ｼﾏｼﾀ (ﾌｧｲﾙ ﾒｲ)\r\n' "$i"; done
}
# A Latin-1 letter in French and German, repeated.
latin() {
    local n=0
    while [ "$n" -lt "$1" ]; do
        printf 'Chère Hélène, voilà le rapport de la réunion à Besançon.\r\n'
        printf 'Grüße aus München: die Übertragung läuft, Größe geprüft.\r\n'
        printf 'Señor Muñoz, ¿cómo está? El niño comió piñata.\r\n'
        n=$((n + 1))
    done
}

rows=()
add() {  # NAME KIND(what the file is: SJIS EUC JIS UTF-8 UTF-16 LATIN-1 BINARY)
    rows+=("$1 $2")
}
for lines in 12 24 60 150 big; do
    part "$lines" | iconv -f UTF-8 -t CP932 >"$T/sjis-$lines"
    add "sjis-$lines" SJIS
    part "$lines" | iconv -f UTF-8 -t EUC-JP >"$T/euc-$lines"
    add "euc-$lines" EUC
    part "$lines" | nkf -W -j >"$T/jis-$lines"
    add "jis-$lines" JIS
    part "$lines" >"$T/utf8-$lines"
    add "utf8-$lines" UTF-8
    { printf '\xef\xbb\xbf'; part "$lines"; } >"$T/utf8bom-$lines"
    add "utf8bom-$lines" UTF-8
    part "$lines" | iconv -f UTF-8 -t UTF-16LE >"$T/utf16le-$lines"
    add "utf16le-$lines" UTF-16
    { printf '\xfe\xff'; part "$lines" | iconv -f UTF-8 -t UTF-16BE; } >"$T/utf16bebom-$lines"
    add "utf16bebom-$lines" UTF-16
done
for n in 5 20 200; do
    kana "$n" | iconv -f UTF-8 -t EUC-JP >"$T/euckana-$n"
    add "euckana-$n" EUC
    kanaonly "$n" | iconv -f UTF-8 -t EUC-JP >"$T/euckanaonly-$n"
    add "euckanaonly-$n" EUC
    kanaonly "$n" | iconv -f UTF-8 -t CP932 >"$T/sjiskanaonly-$n"
    add "sjiskanaonly-$n" SJIS
    latin "$n" | iconv -f UTF-8 -t LATIN1 >"$T/latin1-$n"
    add "latin1-$n" LATIN-1
done
part 40 | iconv -f UTF-8 -t UTF-16BE >"$T/utf16be-40"
add utf16be-40 UTF-16
{ printf '\xff\xfe'; part 8 | iconv -f UTF-8 -t UTF-16LE; } >"$T/utf16lebom-8"
add utf16lebom-8 UTF-16
python3 - "$T" <<'PY'
import random, sys, zlib
t = sys.argv[1]
rnd = random.Random(22)
for n in (256, 4096, 102400):
    open(f"{t}/random-{n}", "wb").write(bytes(rnd.randrange(256) for _ in range(n)))
text = open(f"{t}/text.utf8", "rb").read()
open(f"{t}/deflate", "wb").write(zlib.compress(text * 4, 9))
PY
for f in random-256 random-4096 random-102400 deflate; do add "$f" BINARY; done
head -c 100000 "$BATCH" >"$T/program-head"
add program-head BINARY

# The kind each answer names; a display code stands for the kind it reads.
ours_kind() {  # the line of detect
    local code name
    read -r code name _ <<<"$1"
    case "$code" in
        0) if [ "$name" = ASCII ]; then echo ASCII; else echo SJIS; fi ;;
        9) echo SJIS-REPAIR ;;
        1) echo EUC ;;
        2) echo JIS ;;
        8) echo UTF-8 ;;
        -) case "$name" in
               UTF-16*) echo UTF-16 ;;
               BINARY) echo BINARY ;;
               LATIN-1 | ISO-8859-* | WINDOWS-125*) echo LATIN-1 ;;
               *) echo "$name" ;;
           esac ;;
        *) echo "?" ;;
    esac
}
nkf_kind() {  # the line of nkf --guess
    case "$1" in
        Shift_JIS* | CP932* | Windows-31J*) echo SJIS ;;
        EUC-JP* | eucJP* | CP51932*) echo EUC ;;
        ISO-2022-JP*) echo JIS ;;
        UTF-8*) echo UTF-8 ;;
        UTF-16*) echo UTF-16 ;;
        BINARY*) echo BINARY ;;
        ASCII*) echo ASCII ;;
        *) echo "?" ;;
    esac
}
# Whether the answer would damage a file of the kind: a display code (other
# than 標準, which shows the bytes as they are) for a file it does not read.
damaging() {  # KIND ANSWER-KIND CODE
    [ "$3" != - ] && [ "$3" != 0 ] && [ "$1" != "$2" ] && ! { [ "$3" = 9 ] && [ "$1" = SJIS ]; }
}

printf '%-18s %7s  %-8s %-26s %-5s %-22s %-5s\n' file bytes kind "detect" right "nkf --guess" right
ours_right=0 nkf_right=0 ours_bad=0 nkf_bad=0 japanese=0 ours_jp=0 nkf_jp=0
for row in "${rows[@]}"; do
    read -r name kind <<<"$row"
    f="$T/$name"
    ours="$("$BATCH" detect "$f")"
    theirs="$(nkf --guess "$f")"
    ok=no; [ "$(ours_kind "$ours")" = "$kind" ] && ok=yes && ours_right=$((ours_right + 1))
    nok=no; [ "$(nkf_kind "$theirs")" = "$kind" ] && nok=yes && nkf_right=$((nkf_right + 1))
    case "$kind" in
        SJIS | EUC | JIS)
            japanese=$((japanese + 1))
            [ "$ok" = yes ] && ours_jp=$((ours_jp + 1))
            [ "$nok" = yes ] && nkf_jp=$((nkf_jp + 1)) ;;
    esac
    code="${ours%% *}"
    if damaging "$kind" "$(ours_kind "$ours")" "$code"; then ok="$ok!"; ours_bad=$((ours_bad + 1)); fi
    # nkf names the code to convert from: a wrong one (but BINARY) would
    # damage the file.
    case "$(nkf_kind "$theirs")" in
        "$kind" | BINARY | ASCII) ;;
        *) nok="$nok!"; nkf_bad=$((nkf_bad + 1)) ;;
    esac
    printf '%-18s %7d  %-8s %-26s %-5s %-22s %-5s\n' "$name" "$(stat -c %s "$f")" "$kind" "$ours" "$ok" \
        "$theirs" "$nok"
done
echo
echo "files: ${#rows[@]}"
echo "detect right: $ours_right, damaging: $ours_bad"
echo "nkf --guess right: $nkf_right, damaging: $nkf_bad"
echo "of the $japanese Japanese files: detect right $ours_jp, nkf --guess right $nkf_jp"
echo "(! marks a damaging answer)"
