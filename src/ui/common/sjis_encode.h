// Text that the user typed or pasted into a window, as Shift-JIS bytes.
#pragma once

#include <QString>

#include <string>

namespace soramit {

struct SjisEncoding {
    std::string bytes;
    // The first character that has no Shift-JIS form: its position in the
    // text (UTF-16 units) and its code point; -1 when every one has one.
    int badPosition = -1;
    char32_t badCharacter = 0;
    bool Ok() const { return badPosition < 0; }
};

// Encodes `text` character by character in code page 932 (the system's
// "CP932" converter, which also takes the JIS forms of characters such as
// "〜" U+301C).  Characters below U+0080 are their own byte, "\n" included.
// Any other character must become one character that the byte<->character
// map shows as a character, not as a placeholder: U+FFFD, a lone surrogate
// and every character beyond code page 932 have no form, and the bytes then
// stop before it.  A character's JIS form counts as its form: what is typed
// is written, and searched for (typed_text.h).
SjisEncoding EncodeSjis(const QString& text);

}  // namespace soramit
