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

// Encodes text character by character, as the editor writes typed text and
// as the batch tool takes its TEXT (code page 932, which also takes a
// character's JIS form such as "〜" U+301C for 0x81 0x60): the same word
// finds the same lines in the window and from a script.
TypedText EncodeTypedText(const QString& text);

// How a refused character is named in a message: the character and its code
// point, "「〜」(U+301C)".
std::string NameOfCharacter(const QString& character);

}  // namespace soramit
