// The rewrite of a range of lines of the open file.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <cstdint>
#include <string>

namespace soramit {

inline constexpr const char* LineRangeWorkName = "asdfgh.jkl";

enum class RangeMode { Delete = 0, ReplaceWithText = 1 };

// Rewrites the open file without lines first … last (1 ≤ first ≤ last ≤
// LineCount) or with `text` in their place, through the work file
// "asdfgh.jkl" and ReplaceWithBackup.  The bytes around the range are read
// through the open file's LineSource.  The open file stays open; after
// success the caller closes and reopens it.
FileError ReplaceLineRange(OpenFile& file, LineNumber first, LineNumber last, RangeMode mode, const std::string& text,
                           bool noBackup);

}  // namespace soramit
