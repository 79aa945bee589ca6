// The rewrite commands of the 変換 menu, as data: what each asks, which
// transform it uses, how it treats the display code, the backup and the
// page afterwards.  The window and the batch tool both run
// them through RewriteOpenFileBytes.
#pragma once

#include "core/convert/transforms.h"
#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soramit {

enum class RewriteCommand { OneByteNewline, TwoByteNewline, WordWrap, MimeDecode, Japanese, DeleteLines, BoardCleanUp };

enum class CodeHandling {
    ResetBefore,  // the display code goes back to 標準 before the pass
    ResetAfter,   // it applies, and goes back to 標準 after the pass
    Keep,         // it applies and stays
};

enum class PageRule { Restore, RestoreAtMostMaximum, FirstPage };

struct RewriteRules {
    LineNumber firstLine;
    CodeHandling code;
    bool neverBackup;      // the old file is always replaced, whatever the setting
    bool informationIcon;  // the completion box's icon
    PageRule page;
};

RewriteRules RulesFor(RewriteCommand command);

// The confirmation text.  wrapBytes is used by the word wrap, displayCode by
// the Japanese conversion.
std::string ConfirmationText(RewriteCommand command, const std::string& openFileName, int wrapBytes,
                             DisplayCode displayCode);

// The completion text.
std::string CompletionText(const std::string& openFileName);

// The refusal of the Japanese conversion under code 0.
inline constexpr const char* JapaneseNeedsCode = "標準値のままでは日本語変換できません。";

std::unique_ptr<LineTransform> MakeTransform(RewriteCommand command, int wrapBytes,
                                             const std::vector<DeleteEntry>& entries = {});

// The byte-level rewrite of the open file: a file that must not be
// rewritten is refused (CheckRewritable), a new work file beside it is
// written completely and flushed, then put in the file's place (with a
// backup unless noBackup or the command never keeps one) if the file is
// still the one the pass read.  On failure the file is byte for byte as it
// was and still open.  beforeReplace, when set, is called just before the
// file is looked at for the last time and replaced.
FileError RewriteOpenFileBytes(OpenFile& file, RewriteCommand command, LineTransform& transform, bool noBackup,
                               const std::function<void()>& beforeReplace = {});

}  // namespace soramit
