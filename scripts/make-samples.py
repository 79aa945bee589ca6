#!/usr/bin/env python3
"""Generate the sample capture logs in samples/.

Writes one invented terminal capture of a session on a fictional BBS host
three times, in the encodings Soramit reads:

    samples/capture-sjis.log   Shift-JIS (cp932)
    samples/capture-jis.log    7-bit JIS (each line encoded on its own, so it
                               is back in ASCII with ESC ( B before its CR LF)
    samples/capture-euc.log    EUC-JP

and a short UTF-8 capture of another session, samples/capture-utf8.log, for
display code 8: Japanese text, half-width kana, characters that Shift-JIS
cannot hold (a euro sign, an emoji, Hangul) and one byte that is no UTF-8.

Every line ends with CR LF, the last one included.  The script checks that
every double-byte character lies in rows 1-5 or 16-47 of JIS X 0208 (the rows
our converters handle) and that the three files are exact conversions of each
other; it stops with an error otherwise.  The output is the same on every run.

Usage: scripts/make-samples.py [output-directory]   (default: samples/)
"""

import os
import sys

# The byte limit after which the viewer cuts a line.  Only the one ASCII
# separator line below is allowed to exceed it.
LINE_CUT = 1024

# ---------------------------------------------------------------------------
# Layout helpers.  On the terminal every double-byte character takes two
# columns and every ASCII character one, so the Shift-JIS byte count is the
# display width.

def width(s):
    return len(s.encode("cp932"))


def pad(s, cols):
    """Pad s with ASCII spaces to cols display columns."""
    w = width(s)
    if w > cols:
        raise ValueError("does not fit in %d columns: %r" % (cols, s))
    return s + " " * (cols - w)


def frame_top(inner):
    # inner is the width between the two frame characters, in columns (even).
    return "＋" + "―" * (inner // 2) + "＋"


def frame_row(text, inner):
    return "｜" + pad(text, inner) + "｜"


def framed(rows, inner, indent="  "):
    out = [indent + frame_top(inner)]
    for r in rows:
        if r == "-":
            out.append(indent + frame_top(inner))
        else:
            out.append(indent + frame_row(r, inner))
    out.append(indent + frame_top(inner))
    return out


# ---------------------------------------------------------------------------
# The session.

HOST = "みかづき通信網"
HOST_ASCII = "MIKAZUKI-NET"
USER_ID = "MKZ04417"
HANDLE = "ゆうなぎ"

LONG_ASCII = "=-" * 550           # 1,100 bytes, no double-byte characters

BOARD = [
    # number, date, handle, title
    (312, "95/10/28", "こもれび",   "秋の夜長に読みたい本"),
    (313, "95/10/28", "ＴＡＫＵ",   "Re:秋の夜長に読みたい本"),
    (314, "95/10/29", "みずいろ",   "通信ソフトの設定について質問です"),
    (315, "95/10/29", "ぽてと",     "Re:通信ソフトの設定について質問です"),
    (316, "95/10/30", "KAZE",       "ログの保存先はどこに？"),
    (317, "95/10/30", "月見草",     "オフ会のお知らせ（１１月）"),
    (318, "95/10/31", "こもれび",   "Re:ログの保存先はどこに？"),
    (319, "95/10/31", "ねこまた",   "はじめまして"),
    (320, "95/11/01", "ＴＡＫＵ",   "Re:はじめまして"),
    (321, "95/11/01", "あさがお",   "文字化けしてしまいます"),
    (322, "95/11/01", "みずいろ",   "Re:文字化けしてしまいます"),
    (323, "95/11/02", "KAZE",       "モデムを買い替えました"),
    (324, "95/11/02", "ぽてと",     "Re:モデムを買い替えました"),
    (325, "95/11/02", "月見草",     "オフ会の場所が決まりました"),
    (326, "95/11/03", "ねこまた",   "Re:オフ会の場所が決まりました"),
    (327, "95/11/03", "あさがお",   "Re:文字化けしてしまいます"),
]


def board_listing():
    out = []
    out.append("■ 第３会議室「通信なんでも相談室」 記事一覧 （新しい記事は★印）")
    out.append("―" * 40)
    out.append(" No.  日付      ハンドル        タイトル")
    out.append("―" * 40)
    for no, date, handle, title in BOARD:
        mark = "★" if no >= 321 else "  "
        out.append("%s%04d %s  %s%s" % (mark, no, date, pad(handle, 16), title))
    out.append("―" * 40)
    out.append("  全 %d 件（うち新着 %d 件）" % (len(BOARD),
               sum(1 for b in BOARD if b[0] >= 321)))
    return out


def post_header(no):
    for n, date, handle, title in BOARD:
        if n == no:
            return [
                "＝" * 40,
                "No.%04d  %s  %s" % (n, date, handle),
                "題名：%s" % title,
                "―" * 40,
            ]
    raise KeyError(no)


def session():
    L = []
    add = L.append
    ext = L.extend

    # The terminal program and the modem.
    ext([
        "ATZ",
        "OK",
        "ATDT0000-12-3456",
        "",
        "CONNECT 9600/ARQ/V32/LAPM/V42BIS",
        "",
        "",
    ])

    # Login banner.
    ext([
        "☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★",
        "",
        "        ◆◇◆  %s  %s  ◆◇◆" % (HOST, HOST_ASCII),
        "",
        "            ホスト第２号機  （ ９６００ｂｐｓ 対応 ）",
        "",
        "☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★☆★",
        "",
        "  ※ゲストの方は ID に GUEST と入力してください。",
        "  ※入会案内は ID に NEW と入力すると読めます。",
        "",
        "ID を入力してください : %s" % USER_ID,
        "パスワード : ********",
        "",
        "  %s さん、こんばんは。" % HANDLE,
        "  前回のアクセスは 95/10/30 23:41 でした。",
        "  本日 %d 回目のアクセスです。 現在の時刻は 95/11/03 22:07:15 です。" % 1,
        "",
        "  ● 新着メールが 2 通あります。",
        "  ● 第３会議室に新しい記事が 7 件あります。",
        "",
    ])

    # Notice from the operator: a long line, typed without wrapping.
    ext([
        "〓〓〓 システムからのお知らせ 〓〓〓",
        "11月の定期保守は 11/12（日）の 午前3時から6時まで を予定しています。"
        "保守の間はホストに接続できませんので、ご了承ください。"
        "ご不明な点は会議室１「運営からのお知らせ」までお願いします。",
        "〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓〓",
        "",
    ])

    main_menu = framed([
        "        ◆ %s  メインメニュー ◆" % HOST,
        "-",
        "  [B] 会議室（掲示板）      [M] 電子メール",
        "  [C] チャット              [F] ファイル ライブラリ",
        "  [N] お知らせ              [U] 利用者の情報",
        "  [P] 自分の設定の変更      [H] 使い方の説明",
        "  [G] 終了（ログオフ）",
        "-",
        "  ※ 記号の後に番号を続けて入力すると直接移動できます",
    ], 60)

    ext(main_menu)
    ext([
        "",
        "コマンド？ B",
        "",
    ])

    # The list of boards.
    ext(framed([
        "  ◇ 会議室の一覧 ◇",
        "-",
        "   1. 運営からのお知らせ               （  12）",
        "   2. 雑談の広場                       （ 847）",
        "   3. 通信なんでも相談室               （ 327）",
        "   4. 趣味の料理とお菓子               （ 159）",
        "   5. 本と映画の話                     （ 203）",
        "   6. パソコン自作・改造               （ 288）",
        "   7. 旅と写真                         （  96）",
        "   8. 自作プログラム発表会             （  64）",
    ], 56))
    ext([
        "  ※（　）内は記事の数です。",
        "",
        "会議室の番号を入力してください（Ｅ：戻る）？ 3",
        "",
        "■ 第３会議室「通信なんでも相談室」へようこそ ■",
        "  世話人：月見草  副世話人：ＴＡＫＵ",
        "  通信ソフトやモデムのこと、困ったことは何でもどうぞ。",
        "",
        "[L]一覧 [R]読む [N]新着を読む [W]書く [S]検索 [E]戻る",
        "第３会議室 コマンド？ L",
        "",
    ])

    ext(board_listing())
    add(LONG_ASCII)
    ext([
        "",
        "[L]一覧 [R]読む [N]新着を読む [W]書く [S]検索 [E]戻る",
        "第３会議室 コマンド？ R 321",
        "",
    ])

    # Two posts read in full.
    ext(post_header(321))
    ext([
        "はじめて書き込みます。あさがおと申します。",
        "",
        "先週から通信を始めたのですが、ホストからの文字が",
        "ときどき読めない記号の列になってしまいます。",
        "メニューは正しく見えるのに、記事を読むと途中から化けるのです。",
        "",
        "使っているのは古い通信ソフトで、漢字コードの設定は「自動」にしてあります。"
        "モデムは友人から安く分けてもらったもので、速さは２４００ｂｐｓです。"
        "どこを見直せばよいでしょうか。",
        "",
        "                                          あさがお",
        "",
    ])
    add("第３会議室 コマンド？ R 322")
    add("")
    ext(post_header(322))
    ext([
        "あさがおさん、はじめまして。みずいろです。",
        "",
        "> メニューは正しく見えるのに、記事を読むと途中から化けるのです。",
        "",
        "それは漢字コードの「自動」判定が、記事の最初の数行だけを見て"
        "決めてしまっているのかもしれません。ここのホストはシフトＪＩＳで"
        "送っていますので、設定を「自動」ではなく「シフトＪＩＳ」に固定して"
        "みてください。",
        "",
        "それと、ログを取る時は受信したままの形で保存する設定にしておくと、",
        "あとで別のソフトで読み直す時に困りません。",
        "",
        "  ◎ 設定の手順（私の使っているソフトの場合）",
        "    １．設定メニューから「通信の設定」を開く",
        "    ２．「漢字コード」を「シフトＪＩＳ」にする",
        "    ３．「改行コード」は「ＣＲ＋ＬＦ」のまま",
        "    ４．設定を保存して、いったん回線を切ってからつなぎ直す",
        "",
        "うまくいかなかったら、また書き込んでくださいね。",
        "",
        "                                          みずいろ",
        "",
    ])
    ext([
        "第３会議室 コマンド？ N",
        "",
        "  新着の記事はあと 5 件あります。続けて読みますか（Ｙ／Ｎ）？ N",
        "",
        "第３会議室 コマンド？ W",
        "",
        "題名を入力してください（空行で中止）：Re:文字化けしてしまいます",
        "本文を入力してください。行の頭に「.」だけを入力すると終わります。",
        "  1: みずいろさんの書かれた手順で、私のところも直りました。",
        "  2: ログを保存する時の設定も見直しておきます。",
        "  3: .",
        "",
        "  書き込みますか（Ｙ：書き込む／Ｎ：中止／Ｅ：書き直す）？ Y",
        "  記事番号 0328 として書き込みました。",
        "",
        "第３会議室 コマンド？ E",
        "",
    ])

    # Mail check.
    ext(main_menu)
    ext([
        "",
        "コマンド？ M",
        "",
        "◆ 電子メール ◆   [L]受信一覧 [R]読む [S]送る [D]消す [E]戻る",
        "メール コマンド？ L",
        "",
        "  No. 受信日時          差出人          件名",
        "  " + "―" * 36,
        "  ●1  95/11/02 21:18  月見草          オフ会の出欠のお願い",
        "  ●2  95/11/03 08:52  ＴＡＫＵ        先日のファイルの件",
        "  ○3  95/10/27 19:40  こもれび        本の題名がわかりました",
        "  " + "―" * 36,
        "  ● 未読  ○ 既読",
        "",
        "メール コマンド？ R 1",
        "",
        "＝" * 40,
        "差出人：月見草 (MKZ00210)",
        "受信日時：95/11/02 21:18",
        "件名：オフ会の出欠のお願い",
        "―" * 40,
        "ゆうなぎさん、こんばんは。月見草です。",
        "",
        "会議室にも書きましたが、１１月のオフ会の場所が決まりました。",
        "  日時：１１月１８日（土） 午後２時から",
        "  場所：駅前の喫茶店「木の実」の二階（貸し切りです）",
        "  会費：１，５００円（飲み物とケーキ付き）",
        "出欠のお返事を、１１月１０日までにメールでいただけると助かります。",
        "当日は新しく入会された方も何人か来られる予定ですので、"
        "はじめての方にも楽しんでいただけるよう、簡単な自己紹介の時間を"
        "作ろうと思っています。ゆうなぎさんもひとことお願いしますね。",
        "",
        "                                          月見草",
        "＝" * 40,
        "",
        "メール コマンド？ S",
        "宛先の ID を入力してください：MKZ00210",
        "件名：Re:オフ会の出欠のお願い",
        "本文を入力してください。行の頭に「.」だけを入力すると終わります。",
        "  1: 月見草さん、お誘いありがとうございます。出席します。",
        "  2: 当日は少し遅れるかもしれませんが、よろしくお願いします。",
        "  3: .",
        "  送信しますか（Ｙ／Ｎ）？ Y",
        "  メールを送りました。",
        "",
        "メール コマンド？ E",
        "",
    ])

    # Logoff.
    ext([
        "コマンド？ G",
        "",
        "  本当に終了しますか（Ｙ／Ｎ）？ Y",
        "",
        "―――――――――――――――――――――――――――――――――――――――――――――――――――――――――――",
        "  今回の接続時間 ： 0時間 23分 48秒",
        "  書き込んだ記事 ： 1 件    送ったメール ： 1 通",
        "  ※ 次回のアクセスの時には、新しい記事から読むことができます。",
        "―――――――――――――――――――――――――――――――――――――――――――――――――――――――――――",
        "",
        "    ☆ %s をご利用いただき、ありがとうございました ☆" % HOST,
        "            またのアクセスをお待ちしております。",
        "",
        "NO CARRIER",
        "",
    ])
    return L


# ---------------------------------------------------------------------------
# Encoding and checks.

class SampleError(Exception):
    pass


def euc_to_sjis_pair(b1, b2):
    lead = ((b1 - 0xA1) >> 1) + 0x81
    if lead > 0x9F:
        lead += 0x40
    row = b1 - 0xA0
    if row % 2 == 1:
        trail = b2 - 0x61
        if trail >= 0x7F:
            trail += 1
    else:
        trail = b2 - 0x02
    return bytes((lead, trail))


def euc_to_sjis(euc, where):
    out = bytearray()
    i = 0
    while i < len(euc):
        b = euc[i]
        if b < 0x80:
            out.append(b)
            i += 1
            continue
        if b == 0x8E:
            raise SampleError("%s: half-width katakana" % where)
        if b == 0x8F:
            raise SampleError("%s: JIS X 0212 character" % where)
        if i + 1 >= len(euc) or not (0xA1 <= euc[i + 1] <= 0xFE) \
                or not (0xA1 <= b <= 0xFE):
            raise SampleError("%s: bad EUC byte pair at %d" % (where, i))
        b2 = euc[i + 1]
        row = b - 0xA0
        if not (1 <= row <= 5 or 16 <= row <= 47):
            ch = euc[i:i + 2].decode("euc_jp")
            raise SampleError("%s: %r (U+%04X) is in row %d"
                              % (where, ch, ord(ch), row))
        out += euc_to_sjis_pair(b, b2)
        i += 2
    return bytes(out)


def jis_to_euc(jis, where):
    """Read a 7-bit JIS line back into EUC; only ESC $ B / ESC ( B allowed."""
    out = bytearray()
    kanji = False
    i = 0
    while i < len(jis):
        b = jis[i]
        if b >= 0x80:
            raise SampleError("%s: 8-bit byte in JIS" % where)
        if b == 0x1B:
            seq = jis[i:i + 3]
            if seq == b"\x1b$B":
                kanji = True
            elif seq == b"\x1b(B":
                kanji = False
            else:
                raise SampleError("%s: unexpected escape %r" % (where, seq))
            i += 3
            continue
        if kanji:
            if i + 1 >= len(jis):
                raise SampleError("%s: odd JIS byte count" % where)
            out += bytes((b | 0x80, jis[i + 1] | 0x80))
            i += 2
        else:
            out.append(b)
            i += 1
    if kanji:
        raise SampleError("%s: line does not end in ASCII" % where)
    return bytes(out)


def encode_line(n, text):
    where = "line %d" % n
    if any(c in text for c in "\r\n\x1b") or any(ord(c) < 0x20 for c in text):
        raise SampleError("%s: control character in text" % where)
    try:
        sjis = text.encode("cp932")
        euc = text.encode("euc_jp")
        jis = text.encode("iso2022_jp")
    except UnicodeEncodeError as e:
        raise SampleError("%s: %s" % (where, e))

    for name, data, codec in (("sjis", sjis, "cp932"), ("euc", euc, "euc_jp"),
                              ("jis", jis, "iso2022_jp")):
        back = data.decode(codec)
        if back != text:
            # cp932 and euc_jp map a few JIS symbols to different Unicode
            # characters (wave dash, minus, ...); keep to the ones they share.
            bad = [c for c, d in zip(text, back) if c != d]
            raise SampleError("%s: %s reads %r back differently; use a "
                              "character all three codecs agree on"
                              % (where, codec, bad[0] if bad else text))

    if euc_to_sjis(euc, where) != sjis:
        raise SampleError("%s: cp932 and euc_jp disagree: %r" % (where, text))
    if jis_to_euc(jis, where) != euc:
        raise SampleError("%s: iso2022_jp and euc_jp disagree: %r"
                          % (where, text))
    if text.isascii() and not (sjis == euc == jis):
        raise SampleError("%s: ASCII line differs between encodings" % where)

    longest = max(len(sjis), len(euc), len(jis))
    if text == LONG_ASCII:
        if not text.isascii() or longest <= LINE_CUT:
            raise SampleError("%s: the long line must be ASCII and over %d "
                              "bytes" % (where, LINE_CUT))
    elif longest > LINE_CUT:
        raise SampleError("%s: %d bytes, over the %d-byte cut"
                          % (where, longest, LINE_CUT))
    return sjis, jis, euc


# The UTF-8 capture, line by line; INVALID stands where the one byte that is
# no UTF-8 goes.
INVALID = "\uFFFF"
UTF8_LINES = [
    "=== ｿﾗﾐｯﾄ BBS ログ (UTF-8) ===",
    "2026/12/21 05:00 接続しました。",
    "ようこそ、ゲストさん！ 半角ｶﾅもあります。",
    "会費は 5€ です。",
    "今日の気分: 😀 上々",
    "안녕하세요 (Hangul)",
    "壊れたバイト: [" + INVALID + "] ここまで",
    "検索用: ログ受信テスト",
    "終了します。",
]


def utf8_capture():
    out = []
    for n, text in enumerate(UTF8_LINES, 1):
        data = text.encode("utf-8").replace(INVALID.encode("utf-8"), b"\xff")
        if data.count(b"\xff") != (1 if INVALID in text else 0):
            raise SampleError("utf8 line %d: stray 0xFF" % n)
        out.append(data + b"\r\n")
    data = b"".join(out)
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        if data[e.start:e.end] != b"\xff":
            raise SampleError("utf8: unexpected invalid bytes %r" % data[e.start:e.end])
    else:
        raise SampleError("utf8: the invalid byte is missing")
    return data


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = argv[1] if len(argv) > 1 else os.path.join(here, "..", "samples")
    outdir = os.path.normpath(outdir)

    lines = session()
    if lines.count(LONG_ASCII) != 1:
        raise SampleError("the long ASCII line must appear exactly once")

    enc = {"sjis": [], "jis": [], "euc": []}
    for n, text in enumerate(lines, 1):
        sjis, jis, euc = encode_line(n, text)
        enc["sjis"].append(sjis)
        enc["jis"].append(jis)
        enc["euc"].append(euc)

    long_lines = sum(1 for l in enc["euc"] if 100 <= len(l) <= 300)
    if long_lines < 4:
        raise SampleError("want several lines of 100-300 bytes, have %d"
                          % long_lines)

    os.makedirs(outdir, exist_ok=True)
    print("%d lines, %d of 100-300 bytes (EUC), longest %d bytes"
          % (len(lines), long_lines, len(LONG_ASCII)))
    for name in ("sjis", "jis", "euc"):
        data = b"".join(l + b"\r\n" for l in enc[name])
        if len(data) >= 64 * 1024:
            raise SampleError("%s: %d bytes, too large" % (name, len(data)))
        path = os.path.join(outdir, "capture-%s.log" % name)
        with open(path, "wb") as f:
            f.write(data)
        print("  %-28s %4d lines %6d bytes"
              % (os.path.relpath(path), data.count(b"\r\n"), len(data)))
    data = utf8_capture()
    path = os.path.join(outdir, "capture-utf8.log")
    with open(path, "wb") as f:
        f.write(data)
    print("  %-28s %4d lines %6d bytes"
          % (os.path.relpath(path), data.count(b"\r\n"), len(data)))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except SampleError as e:
        sys.exit("make-samples: %s" % e)
