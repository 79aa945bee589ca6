// Text the user types, turned into the Shift-JIS bytes the program works in.
#pragma once

#include <QString>

#include <string>

namespace soramit {

struct TypedText {
    // The Shift-JIS (code page 932) bytes of the whole text when every
    // character has them; otherwise those of the characters before the
    // first one that has none.
    std::string bytes;
    bool ok = true;
    // The first character that has no Shift-JIS form, and its position in
    // the text (UTF-16 units); -1 when every one has one.
    QString refused;
    int refusedAt = -1;
};

// Encodes text character by character in code page 932 (the system's
// "CP932" converter, which also takes a character's JIS form such as
// "〜" U+301C for 0x81 0x60): what is typed is what the editor writes, the
// delete-line list stores and the search looks for, and the same word finds
// the same lines in the window and from the batch tool.  Characters below
// U+0080 are their own byte, "\n" included.  Any other character must become
// one character that the byte<->character map shows as a character, not as a
// placeholder: U+FFFD, a lone surrogate and every character beyond code page
// 932 have no form, and the bytes then stop before it.
TypedText EncodeTypedText(const QString& text);

// How a refused character is named in a message: the character and its code
// point, "「〜」(U+301C)".
std::string NameOfCharacter(const QString& character);

}  // namespace soramit
