// Text the user types, turned into the Shift-JIS bytes the program works in.
#pragma once

#include <QString>

#include <string>

namespace soramit {

struct TypedText {
    // The Shift-JIS (code page 932) bytes of the whole text, when every
    // character has them.
    std::string bytes;
    bool ok = true;
    // Otherwise the first character that has no Shift-JIS form.
    QString refused;
};

// Encodes text character by character.  A character counts as encodable only
// when its bytes show again as that very character (ByteText's reading), so
// the bytes searched for are the bytes the page shows as the typed text.
TypedText EncodeTypedText(const QString& text);

// How a refused character is named in a message: the character and its code
// point, "「〜」(U+301C)".
std::string NameOfCharacter(const QString& character);

}  // namespace soramit
