// The delete-line list: entries of 64 bytes behind the settings record.
//
// Each entry holds a registered string (48 bytes of Shift-JIS, blank-padded),
// 14 spare bytes, and the number of lines a matching block spans (16-bit
// little-endian at bytes 62-63).  Entry k starts at byte 256 + 64 (k - 1).
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {

inline constexpr int DeleteTextWidth = 48;
inline constexpr int DeleteSpareWidth = 14;

struct DeleteEntry {
    std::string text;   // the 48 bytes as stored, blanks included
    std::string spare;  // the 14 spare bytes, carried as they were
    std::int16_t lineCount = 1;

    // The string a line must begin with: the stored text without its
    // trailing blanks (leading blanks count).
    std::string Match() const;
};

// Cuts or pads text to the 48-byte field; a cut never leaves the first byte
// of a double-byte character behind.
std::string DeleteField(const std::string& text);

// The entries present: at most `count`, and never more than the whole
// 64-byte records that the file at `path` holds behind its record.
FileError ReadDeleteEntries(FileSystem& fs, const std::string& path, std::int32_t count, std::vector<DeleteEntry>* out);

// Writes entries 1 … n as records at once (the file is created when missing;
// the settings record in front and anything behind stay as they are).
FileError WriteDeleteEntries(FileSystem& fs, const std::string& path, const std::vector<DeleteEntry>& entries);

}  // namespace soramit
