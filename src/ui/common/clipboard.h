// The clipboard of the program's windows: the text for other programs, and
// beside it the Shift-JIS bytes it stands for, so that a copy pasted into the
// editor keeps every byte, those without a character too.
#pragma once

#include <QString>

#include <optional>
#include <string>

class QMimeData;

namespace soramit {

// The clipboard format that holds copied text as its Shift-JIS bytes.
inline constexpr const char* ShiftJisClipboardFormat = "application/x-soramit-shift-jis";

// Adds the bytes that `data`'s text stands for.
void SetClipboardBytes(QMimeData* data, const std::string& bytes);

// Puts `text` on the clipboard with the bytes it stands for.
void PutOnClipboardWithBytes(const QString& text, const std::string& bytes);

// The bytes `data` carries, when it carries some and its text is still the
// text of those bytes (in any of the forms the windows copy them: the text
// box's, or with its placeholders as U+FFFD, its line breaks as CR, LF or
// CR LF); nothing otherwise.
std::optional<std::string> ClipboardBytes(const QMimeData* data);

}  // namespace soramit
