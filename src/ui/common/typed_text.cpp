#include "ui/common/typed_text.h"

#include "ui/common/sjis_encode.h"

#include <QList>

#include <cstdio>

namespace soramit {

TypedText EncodeTypedText(const QString& text) {
    const SjisEncoding encoded = EncodeSjis(text);
    TypedText result;
    if (encoded.Ok()) {
        result.bytes = encoded.bytes;
        return result;
    }
    result.ok = false;
    result.refused = QString::fromUcs4(&encoded.badCharacter, 1);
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
