#!/bin/bash
# detect names what a file is and suggests only the display code that shows
# it: 8 for UTF-8, none ("-") for UTF-16, Latin-1 and binary data, never the
# repair of damaged Shift-JIS for a file that is not Shift-JIS; EUC that the
# detector library takes for a Western code page (a short head, half-width
# kana) is still EUC.
#   tests/cli/detect_batch_test.sh BATCH SOURCE_DIR
set -u
BATCH="$1"
SRC="$2"
. "$(dirname "$0")/harness.sh"
harness_start detect-batch

python3 - "$SRC/samples" "$T" <<'PY'
import random, sys
samples, t = sys.argv[1], sys.argv[2]
text = open(samples + "/capture-sjis.log", "rb").read().decode("cp932")
head = "".join(text.splitlines(True)[:12])
kana = "ｼｽﾃﾑ 1: ﾃﾞｰﾀ ｦ ｼﾞｭｼﾝ ｼﾏｼﾀ (ﾌｧｲﾙ ﾒｲ)\r\n" * 6
latin = "Chère Hélène, voilà le café à Besançon. Grüße aus München!\r\n" * 5
files = {
    "utf8": text.encode("utf-8"),
    "utf8-head": head.encode("utf-8"),
    "utf8-bom": b"\xef\xbb\xbf" + text.encode("utf-8"),
    "utf16le": text.encode("utf-16-le"),
    "utf16be": head.encode("utf-16-be"),
    "utf16-bom": b"\xff\xfe" + text.encode("utf-16-le"),
    "latin1": latin.encode("latin-1"),
    "random": random.Random(3).randbytes(20000),
    "euc-head": head.encode("euc_jp"),
    "euc-kana": kana.encode("euc_jp"),
    "sjis-head": head.encode("cp932"),
    "sjis-kana": kana.encode("cp932"),
}
for name, data in files.items():
    open(f"{t}/{name}", "wb").write(data)
PY
cp "$SRC"/samples/capture-*.log "$T/"

# The code and the name; the confidence depends on the library's version.
while read -r file expected; do
    run detect "$T/$file"
    check "$file: exit" 0 "$rc"
    check "$file: code and name" "$expected" "$(printf '%s\n' "$out" | cut -d' ' -f1,2)"
    check "$file: three fields" 3 "$(printf '%s\n' "$out" | wc -w)"
done <<'CASES'
utf8             8 UTF-8
utf8-head        8 UTF-8
utf8-bom         8 UTF-8
utf16le          - UTF-16LE
utf16be          - UTF-16BE
utf16-bom        - UTF-16LE
latin1           - ISO-8859-1
random           - BINARY
euc-head         1 EUC-JP
euc-kana         1 EUC-JP
sjis-head        0 SHIFT_JIS
sjis-kana        0 SHIFT_JIS
capture-sjis.log 0 SHIFT_JIS
capture-euc.log  1 EUC-JP
capture-jis.log  2 ISO-2022-JP
CASES

# The checks, not the detector, named these: no confidence of its own.
run detect "$T/euc-kana"
check "euc-kana: no confidence" "1 EUC-JP -" "$out"
run detect "$T/utf16le"
check "utf16le: no confidence" "- UTF-16LE -" "$out"

harness_finish
