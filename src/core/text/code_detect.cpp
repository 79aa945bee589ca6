#include "core/text/code_detect.h"

#include "core/text/shift_jis.h"

#include <uchardet/uchardet.h>

#include <cctype>
#include <memory>

namespace soramit {

namespace {

// The number of the display code that reads lines as UTF-8.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

void AskDetector(const std::uint8_t* bytes, std::size_t n, CodeGuess& guess) {
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (!detector || n == 0 || uchardet_handle_data(detector.get(), reinterpret_cast<const char*>(bytes), n) != 0)
        return;
    uchardet_data_end(detector.get());
    if (const char* charset = uchardet_get_charset(detector.get()); charset != nullptr) guess.charset = Upper(charset);
#ifdef SORAMIT_UCHARDET_CONFIDENCE
    if (!guess.charset.empty()) guess.confidence = uchardet_get_confidence(detector.get(), 0);
#endif
}

// A control byte that text, even a terminal capture with its bells,
// backspaces and escapes, does not have.
bool IsBinaryControl(unsigned char b) { return b <= 0x06 || (b >= 0x0E && b <= 0x1A) || (b >= 0x1C && b <= 0x1F); }

// Binary data: more than one byte in 32 is such a control byte.
bool LooksBinary(const std::uint8_t* bytes, std::size_t n) {
    std::size_t controls = 0;
    for (std::size_t i = 0; i < n; ++i) controls += IsBinaryControl(bytes[i]) ? 1 : 0;
    return controls * 32 > n;
}

bool HasHighBytes(const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] >= 0x80) return true;
    return false;
}

// Whether bytes[0, n) are UTF-16 in the byte order given: the characters
// are text (no control byte that text does not have, surrogates in pairs)
// and the zero high bytes of ASCII (a line end at least) sit on that side
// only.
bool IsUtf16(const std::uint8_t* bytes, std::size_t n, bool bigEndian, bool whole) {
    const std::size_t units = n / 2;
    if (units == 0 || (whole && n % 2 != 0)) return false;
    std::size_t highZeros = 0;
    std::size_t lowZeros = 0;
    bool wantLow = false;  // a high surrogate came: a low one must follow
    for (std::size_t u = 0; u < units; ++u) {
        const unsigned high = bytes[2 * u + (bigEndian ? 0 : 1)];
        const unsigned low = bytes[2 * u + (bigEndian ? 1 : 0)];
        const unsigned unit = (high << 8) | low;
        if (high == 0 && IsBinaryControl(static_cast<unsigned char>(low))) return false;
        if (unit >= 0xFFFE) return false;
        const bool isLow = unit >= 0xDC00 && unit <= 0xDFFF;
        if (wantLow != isLow) return false;
        wantLow = unit >= 0xD800 && unit <= 0xDBFF;
        highZeros += high == 0 ? 1 : 0;
        lowZeros += low == 0 ? 1 : 0;
    }
    return highZeros > 0 && lowZeros * 4 <= highZeros && !(wantLow && whole);
}

// The length of the UTF-8 sequence at bytes[i] (1 for ASCII), 0 when it is
// not a valid one; one cut off by the end of the bytes sets *cut and gives
// the bytes left.
std::size_t Utf8Length(const std::uint8_t* bytes, std::size_t n, std::size_t i, bool* cut) {
    const unsigned char b = bytes[i];
    if (b < 0x80) return 1;
    std::size_t length = 0;
    unsigned char min = 0x80;
    unsigned char max = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0) min = 0xA0;  // no overlong forms
        if (b == 0xED) max = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0) min = 0x90;
        if (b == 0xF4) max = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k == n) {
            *cut = true;
            return n - i;
        }
        const unsigned char c = bytes[i + k];
        if (c < (k == 1 ? min : 0x80) || c > (k == 1 ? max : 0xBF)) return 0;
    }
    return length;
}

// Whether bytes[0, n) are valid UTF-8 with at least one character beyond
// ASCII.
bool IsUtf8Text(const std::uint8_t* bytes, std::size_t n, bool whole) {
    bool multiByte = false;
    for (std::size_t i = 0; i < n;) {
        bool cut = false;
        const std::size_t length = Utf8Length(bytes, n, i, &cut);
        if (length == 0 || (cut && whole)) return false;
        multiByte = multiByte || length > 1;
        i += length;
    }
    return multiByte;
}

// Whether bytes[0, n) are valid EUC-JP that reads as Japanese EUC text:
// at least one pair, and among them a hiragana (row 4) or a half-width
// katakana (SS2) pair, or bytes that are no Shift-JIS.
bool IsEucText(const std::uint8_t* bytes, std::size_t n, bool whole) {
    std::size_t pairs = 0;
    bool japanese = false;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        if (b < 0x80) continue;
        std::size_t length = 2;
        if (b == 0x8F)
            length = 3;  // SS3: a JIS X 0212 pair follows
        else if (b != 0x8E && (b < 0xA1 || b > 0xFE))
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (i + k == n) return !whole && pairs > 0 && japanese;
            const unsigned char c = bytes[i + k];
            const bool kana = b == 0x8E && k == 1;
            if (c < 0xA1 || c > (kana ? 0xDF : 0xFE)) return false;
        }
        japanese = japanese || b == 0x8E || b == 0xA4;
        ++pairs;
        i += length - 1;
    }
    return pairs > 0 && (japanese || HasInvalidShiftJis(bytes, n, whole));
}

// Whether bytes[0, n), valid Shift-JIS or not, read as Western text rather
// than Shift-JIS: bytes that no Shift-JIS has, or double-byte pairs all led
// by 0xE0–0xFC (accented small letters followed by a letter); Japanese text
// has pairs led by 0x81–0x9F (kana and symbols).  Half-width katakana alone
// stays Shift-JIS.
bool IsLatin1Text(const std::uint8_t* bytes, std::size_t n, bool whole) {
    if (HasInvalidShiftJis(bytes, n, whole)) return true;
    bool pairs = false;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        if (!IsLeadByte(bytes[i])) continue;
        if (bytes[i] <= 0x9F) return false;
        pairs = true;
        ++i;
    }
    return pairs;
}

void Name(CodeGuess& guess, TextKind kind, const char* seen) {
    guess.kind = kind;
    guess.code = std::nullopt;
    if (guess.charset != seen) {
        guess.seen = seen;
        guess.confidence = std::nullopt;
    }
}

void SetCode(CodeGuess& guess, DisplayCode code) {
    guess.kind = TextKind::Japanese;
    guess.code = code;
}

// Shift-JIS by the checks: valid, where the detector gave another answer or
// none.
void SetShiftJis(CodeGuess& guess) {
    SetCode(guess, DisplayCode::Standard);
    guess.seen = "SHIFT_JIS";
    guess.confidence = std::nullopt;
}

// "UTF-16LE" or "UTF-16BE" for UTF-16 bytes, by their byte-order mark or
// their zero bytes; none for others.
const char* Utf16Order(const std::uint8_t* bytes, std::size_t n, bool whole) {
    const bool littleMark = n >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigMark = n >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (littleMark || (!bigMark && IsUtf16(bytes, n, false, whole))) return "UTF-16LE";
    if (bigMark || IsUtf16(bytes, n, true, whole)) return "UTF-16BE";
    return nullptr;
}

// Bytes with a byte-order mark, UTF-16 or binary data: true when the guess
// is made.
bool GuessFromMarks(const std::uint8_t* bytes, std::size_t n, bool whole, CodeGuess& guess) {
    if (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        Name(guess, TextKind::Utf8, "UTF-8");
    } else if (const char* order = Utf16Order(bytes, n, whole)) {
        Name(guess, TextKind::Utf16, order);
    } else if (LooksBinary(bytes, n)) {
        Name(guess, TextKind::Binary, "BINARY");
    } else {
        return false;
    }
    return true;
}

// Bytes with some of 0x80 and above that are not valid UTF-8 text (or that
// the detector calls Japanese).
void GuessJapanese(const std::uint8_t* bytes, std::size_t n, bool whole, CodeGuess& guess) {
    const bool invalidSjis = HasInvalidShiftJis(bytes, n, whole);
    if (guess.charset == "EUC-JP") {
        SetCode(guess, DisplayCode::Euc);
    } else if (guess.charset == "ISO-2022-JP") {
        SetCode(guess, DisplayCode::Jis);
    } else if (guess.charset == "SHIFT_JIS") {
        SetCode(guess, invalidSjis ? DisplayCode::Repair : DisplayCode::Standard);
    } else if (IsEucText(bytes, n, whole)) {
        SetCode(guess, DisplayCode::Euc);
        guess.seen = "EUC-JP";
        guess.confidence = std::nullopt;
    } else if (!guess.charset.empty() && guess.charset.find("UTF") == std::string::npos) {
        // A Western code page, in the detector's words.
        if (IsLatin1Text(bytes, n, whole)) {
            guess.kind = TextKind::Latin1;
            guess.code = std::nullopt;
        } else {
            SetShiftJis(guess);
        }
    } else if (!invalidSjis) {
        SetShiftJis(guess);
    } else {
        // Neither the detector nor the checks know it: Western text is what
        // any byte can be.
        Name(guess, TextKind::Latin1, "LATIN-1");
    }
}

}  // namespace

bool HasInvalidShiftJis(const std::uint8_t* bytes, std::size_t n, bool whole) {
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = bytes[i];
        if (IsLeadByte(b)) {
            if (i + 1 == n) return whole;
            if (!IsTrailByte(bytes[i + 1])) return true;
            ++i;
        } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
            return true;
        }
    }
    return false;
}

CodeGuess DetectDisplayCode(const std::uint8_t* bytes, std::size_t n, bool whole) {
    CodeGuess guess;
    AskDetector(bytes, n, guess);
    if (n == 0 || GuessFromMarks(bytes, n, whole, guess)) return guess;
    if (!HasHighBytes(bytes, n)) {
        // ASCII, or 7-bit JIS by its escapes.
        SetCode(guess, guess.charset == "ISO-2022-JP" ? DisplayCode::Jis : DisplayCode::Standard);
        return guess;
    }
    // Japanese text in Shift-JIS or EUC is almost never valid UTF-8, while
    // UTF-8 Japanese often is valid Shift-JIS: UTF-8 is tried first.  The few
    // bytes that are both and that the detector calls Shift-JIS or EUC are
    // taken for what it says.
    const bool alsoJapanese = (guess.charset == "SHIFT_JIS" && !HasInvalidShiftJis(bytes, n, whole)) ||
                              (guess.charset == "EUC-JP" && IsEucText(bytes, n, whole));
    if (IsUtf8Text(bytes, n, whole) && !alsoJapanese) {
        Name(guess, TextKind::Utf8, "UTF-8");
        return guess;
    }
    GuessJapanese(bytes, n, whole, guess);
    return guess;
}

std::optional<int> SuggestedCodeNumber(const CodeGuess& guess) {
    if (guess.code) return DisplayCodeNumber(*guess.code);
    if (guess.kind == TextKind::Utf8) return DisplayCodeNumber(DisplayCode::Utf8);
    return std::nullopt;
}

std::string SeenName(const CodeGuess& guess) {
    if (!guess.seen.empty()) return guess.seen;
    return guess.charset.empty() ? std::string("unknown") : guess.charset;
}

std::optional<DisplayCode> Utf8DisplayCode() { return DisplayCode::Utf8; }

std::optional<DisplayCode> HintedDisplayCode(const CodeGuess& guess) {
    if (guess.kind == TextKind::Utf8) return Utf8DisplayCode();
    if (guess.code == DisplayCode::Euc || guess.code == DisplayCode::Jis) return guess.code;
    return std::nullopt;
}

}  // namespace soramit
