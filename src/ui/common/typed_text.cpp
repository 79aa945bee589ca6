#include "ui/common/typed_text.h"

#include "ui/common/byte_text.h"

#include <QList>

#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace soramit {

namespace {

// One converter from UTF-32 (little-endian, as Convert lays it out) to CP932,
// for one call of EncodeTypedText.
class Cp932Converter {
public:
    Cp932Converter() : cd_(::iconv_open("CP932", "UTF-32LE")) {}
    ~Cp932Converter() {
        if (Valid()) ::iconv_close(cd_);
    }
    Cp932Converter(const Cp932Converter&) = delete;
    Cp932Converter& operator=(const Cp932Converter&) = delete;

    // iconv_open fails with (iconv_t) -1.
    bool Valid() const { return reinterpret_cast<std::uintptr_t>(cd_) != static_cast<std::uintptr_t>(-1); }

    // The bytes of one character, or false when it has none.
    bool Convert(char32_t c, std::string* out) {
        if (!Valid()) return false;
        const unsigned char in[4] = {static_cast<unsigned char>(c & 0xFF), static_cast<unsigned char>((c >> 8) & 0xFF),
                                     static_cast<unsigned char>((c >> 16) & 0xFF),
                                     static_cast<unsigned char>((c >> 24) & 0xFF)};
        char buf[8];
        char* inPtr = const_cast<char*>(reinterpret_cast<const char*>(in));
        std::size_t inLeft = sizeof in;
        char* outPtr = buf;
        std::size_t outLeft = sizeof buf;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) {
            return false;
        }
        out->assign(buf, static_cast<std::size_t>(outPtr - buf));
        return !out->empty();
    }

private:
    iconv_t cd_;
};

// Whether bytes stand for exactly one character that is shown as a character
// of its own, not as one of the placeholders of bytes without one.
bool ShownAsOneCharacter(const std::string& bytes) {
    const ByteText shown(bytes);
    if (shown.CharacterCount() != 1 || shown.Text().size() != 1) return false;
    const char16_t c = shown.Text().at(0).unicode();
    return c != ByteText::BytePlaceholder && (c != ByteText::PairPlaceholder || bytes == "\x81\xAC");
}

}  // namespace

TypedText EncodeTypedText(const QString& text) {
    TypedText result;
    result.bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    Cp932Converter converter;
    std::string one;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            result.bytes.push_back(static_cast<char>(unit));
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
        }
        if (QChar::isSurrogate(c) || c == 0xFFFD || !converter.Convert(c, &one) || !ShownAsOneCharacter(one)) {
            result.ok = false;
            result.refused = QString::fromUcs4(&c, 1);
            result.refusedAt = i;
            return result;
        }
        result.bytes += one;
        if (c > 0xFFFF) ++i;
    }
    return result;
}

std::string NameOfCharacter(const QString& character) {
    const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    char point[16];
    std::snprintf(point, sizeof point, "U+%04X", static_cast<unsigned>(code));
    // A control character is named by its code point alone.
    const bool printable = code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0);
    return (printable ? "「" + character.toStdString() + "」" : std::string()) + "(" + point + ")";
}

}  // namespace soramit
