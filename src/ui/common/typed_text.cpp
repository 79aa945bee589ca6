#include "ui/common/typed_text.h"

#include "ui/common/byte_text.h"

#include <QByteArray>
#include <QList>
#include <QStringEncoder>

#include <cstdio>

namespace soramit {

namespace {

// The bytes of one character (one or two UTF-16 units), or none.
bool EncodeOne(QStringView character, std::string* out) {
    if (character.size() == 1) {
        const char16_t u = character.at(0).unicode();
        // Printable ASCII and the tab are their own bytes.
        if ((u >= 0x20 && u <= 0x7E) || u == u'\t') {
            *out = std::string(1, static_cast<char>(u));
            return true;
        }
    }
    // A fresh encoder for each character: an error stays with an encoder.
    QStringEncoder encoder("Shift_JIS", QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) return false;
    const QByteArray piece = encoder.encode(character);
    if (encoder.hasError() || piece.isEmpty() || piece.size() > 2) return false;
    std::string bytes(piece.constData(), static_cast<std::size_t>(piece.size()));
    // The encoder may substitute or pick a near character; only a pair that
    // reads back as the same character is the character's own form.
    const ByteText back(bytes);
    if (back.CharacterCount() != 1 || back.Text() != character) return false;
    *out = std::move(bytes);
    return true;
}

}  // namespace

TypedText EncodeTypedText(const QString& text) {
    TypedText result;
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) units = 2;
        const QStringView character = QStringView(text).mid(i, units);
        std::string one;
        if (!EncodeOne(character, &one)) {
            result.ok = false;
            result.bytes.clear();
            result.refused = character.toString();
            return result;
        }
        result.bytes += one;
        i += units;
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
