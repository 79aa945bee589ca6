#include "core/text/code_detect.h"

#include "core/text/shift_jis.h"

#include <uchardet/uchardet.h>

#include <cctype>
#include <memory>

namespace soramit {

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct DetectorDeleter {
    void operator()(uchardet* detector) const { uchardet_delete(detector); }
};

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
    const std::unique_ptr<uchardet, DetectorDeleter> detector(uchardet_new());
    if (detector && n > 0 && uchardet_handle_data(detector.get(), reinterpret_cast<const char*>(bytes), n) == 0) {
        uchardet_data_end(detector.get());
        if (const char* charset = uchardet_get_charset(detector.get()); charset != nullptr)
            guess.charset = Upper(charset);
#ifdef SORAMIT_UCHARDET_CONFIDENCE
        if (!guess.charset.empty()) guess.confidence = uchardet_get_confidence(detector.get(), 0);
#endif
    }
    if (guess.charset == "EUC-JP") {
        guess.code = DisplayCode::Euc;
    } else if (guess.charset == "ISO-2022-JP") {
        guess.code = DisplayCode::Jis;
    } else {
        guess.code = HasInvalidShiftJis(bytes, n, whole) ? DisplayCode::Repair : DisplayCode::Standard;
    }
    return guess;
}

std::optional<DisplayCode> HintedDisplayCode(const CodeGuess& guess) {
    if (guess.code == DisplayCode::Euc || guess.code == DisplayCode::Jis) return guess.code;
    return std::nullopt;
}

}  // namespace soramit
