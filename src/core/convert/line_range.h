// The rewrite of a range of lines of the open file.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <cstdint>
#include <functional>
#include <string>

namespace soramit {

enum class RangeMode { Delete = 0, ReplaceWithText = 1 };

// Rewrites the open file without lines first … last (1 ≤ first ≤ last ≤
// LineCount) or with `text` in their place, through a new work file beside
// it and ReplaceWithBackup.  The bytes around the range are read through the
// open file's LineSource.  The line numbers are those of the file as it was
// opened: a file that has changed since (another program saved or wrote it)
// is refused, before the pass and again just before the replacement.  A file
// that must not be rewritten is refused first (CheckRewritable).  The open
// file stays open; after success the caller closes and reopens it.
// beforeReplace, when set, is called just before the file is looked at for
// the last time and replaced.
FileError ReplaceLineRange(OpenFile& file, LineNumber first, LineNumber last, RangeMode mode, const std::string& text,
                           bool noBackup, const std::function<void()>& beforeReplace = {});

// Rewrites the open file with `text` put in front of line `at` (1 ≤ at ≤
// LineCount + 1; LineCount + 1 is the end of the indexed lines, in an empty
// file position 1), no line removed: the insert that an empty range of lines
// stands for.  The same checks, work file and replacement as
// ReplaceLineRange.
FileError InsertBeforeLine(OpenFile& file, LineNumber at, const std::string& text, bool noBackup,
                           const std::function<void()>& beforeReplace = {});

}  // namespace soramit
