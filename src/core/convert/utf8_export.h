// A UTF-8 copy of the open file: its lines as the display code gives them in
// Shift-JIS (as the Japanese conversion writes them), then each character by
// code page 932 in UTF-8.  Line ends are kept as they are.
#pragma once

#include "core/document/open_file.h"
#include "core/files/file_error.h"
#include "core/files/output_file.h"
#include "core/files/work_file.h"
#include "core/text/utf8_from_cp932.h"

#include <cstdint>
#include <string>

namespace soramit {

struct Utf8ExportReport {
    // Units of bytes without a character, and the first of them (its line
    // and column counted in the Shift-JIS text, lines ended by the open
    // file's line-end byte; for display code 0 those are the file's own).
    std::int64_t unmappedCount = 0;
    Unmapped first;
    // The first of them stopped the copy (UnmappedBytes::Stop).
    bool stopped = false;
};

struct Utf8ExportOptions {
    UnmappedBytes unmapped = UnmappedBytes::Stop;
    // Where a display code other than 0 spools the Shift-JIS text of the
    // lines for the time of the copy (a file without a name).
    std::string spoolFolder = "/tmp";
};

// Writes the UTF-8 copy of every line of the open file into `work` (already
// created and left open), or, when work is nullptr, only reads the file
// through to fill the report (with Replace: how many units lack a character
// and the first of them).  When the copy stops, what is in work is to be
// abandoned.  Returns the error of a failed read or write.
FileError ExportUtf8(OpenFile& file, const Utf8ExportOptions& options, WorkFile* work, Utf8ExportReport* report);

// The UTF-8 copy of the open file written to `target` (through an
// OutputFile: the name holds the whole copy or what it held before).  A copy
// that stops at a unit without a character writes nothing and is refused
// with the unit's description; *report, when given, receives the report.
FileError WriteUtf8Copy(OpenFile& file, const std::string& target, const Utf8ExportOptions& options,
                        Utf8ExportReport* report = nullptr);

// "line 12, byte 7: 0x85 0x40 has no character in code page 932".
std::string DescribeUnmapped(const Unmapped& unit);

}  // namespace soramit
