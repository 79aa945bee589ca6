// The settings record and its file "SORAMIT.DAT".
//
// The file starts with one fixed-layout record of 256 bytes that holds every
// setting that outlives a run; behind it lie the delete-line entries, 64
// bytes each, which the delete-line list reads and writes on its own.  The
// record is loaded once at start, kept in memory while the program runs, and
// written back once when the main window unloads.
//
// Layout of the record (byte offsets; integers 16-bit little-endian signed,
// True -1 and False 0; the font size an IEEE single; texts Shift-JIS,
// blank-padded):
//
//    0  2  layout marker (16)            56  8  print font size text
//    2  2  hidden-mode value             64  2  reserved
//    4  2  reserved                      66  2  delete-line entry count
//    6  2  toolbar shown                 68  2  background colour index
//    8  2  rows per page (22..32)        70  2  text colour index
//   10  4  page font size (points)       72  2  ruler shown
//   14  2  window width (twips, 0 std)   74  2  no-backup flag
//   16 12  reserved                      76  2  toolbar tips (1/0)
//   28  2  result row (1..20)            78  2  status bar shown
//   30 26  print font name               80  2  word-wrap bytes (2..256)
//                                        82  2  editor lines before
//                                        84  2  editor lines after
//                                        86  2  open saved copy (1/0)
//                                        88 168 reserved
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <array>
#include <cstdint>
#include <string>

namespace soramit {

inline constexpr int SettingsRecordSize = 256;
inline constexpr int DeleteEntrySize = 64;

inline constexpr std::int16_t TrueValue = -1;
inline constexpr std::int16_t FalseValue = 0;

// The layout marker of a current record; a marker outside 16..99 is an
// older layout.
inline constexpr std::int16_t CurrentLayoutMarker = 16;

// The window width that a stored width of 0 stands for, in twips.
inline constexpr std::int16_t StandardWindowWidth = 9105;

// The colours are indexes into the 16-colour palette; a colour field
// outside it stands for white behind black.
inline constexpr std::int16_t WhiteIndex = 15;
inline constexpr std::int16_t BlackIndex = 0;
inline constexpr bool IsPaletteIndex(int v) { return v >= 0 && v <= 15; }

// The value of the hidden-mode field that makes the board-log clean-up
// command visible.  Nothing in the program writes it; a user who knows it
// puts it into the file by hand.
inline constexpr std::int16_t HiddenModeValue = 4649;

inline constexpr int PrintFontNameWidth = 26;
inline constexpr int PrintFontSizeWidth = 8;

struct SettingsRecord {
    std::int16_t LayoutMarker = 0;
    std::int16_t HiddenMode = 0;
    std::int16_t ToolbarShown = 0;  // True / False
    std::int16_t RowsPerPage = 0;   // 22, 24, ..., 32
    float PageFontSize = 0.0f;      // points
    std::int16_t WindowWidth = 0;   // twips; 0 = StandardWindowWidth
    std::int16_t ResultRow = 0;     // 1..20: page row of a found line
    std::string PrintFontName;      // raw Shift-JIS bytes, up to 26
    std::string PrintFontSize;      // raw text, up to 8 bytes
    std::int16_t DeleteEntryCount = 0;
    std::int16_t BackColor = 0;       // palette index 0..15
    std::int16_t TextColor = 0;       // palette index 0..15
    std::int16_t RulerShown = 0;      // True / False
    std::int16_t NoBackup = 0;        // True: a rewrite deletes the old file
    std::int16_t ToolbarTips = 0;     // 1 / 0
    std::int16_t StatusBarShown = 0;  // True / False
    std::int16_t WrapBytes = 0;       // 2..256
    std::int16_t EditorLinesBefore = 0;
    std::int16_t EditorLinesAfter = 0;
    std::int16_t OpenSavedCopy = 0;  // 1 / 0

    // The record's bytes as read from the file (zero for a new record).
    // Encoding starts from them, so the reserved bytes go back to the file
    // exactly as they came.
    std::array<std::uint8_t, SettingsRecordSize> raw{};
};

// Reads the 256 bytes at `bytes` into a record; the text fields keep all
// their bytes, padding included.  No checks are applied.
SettingsRecord DecodeSettings(const std::uint8_t* bytes);

// The 256 bytes of the record: `raw` with every named field written over it.
// Texts are padded with blanks or cut to their width (never inside a
// double-byte character).
std::array<std::uint8_t, SettingsRecordSize> EncodeSettings(const SettingsRecord& record);

// The record that loading a missing or empty file gives.
SettingsRecord NewSettings();

// Reads the record from the file at `path` (creating an empty file when there
// is none and the directory allows it), fills the defaults of a new record or
// resets an older layout, and brings every checked field into its range.
// Never fails: whatever cannot be read gives the defaults.
SettingsRecord LoadSettings(FileSystem& fs, const std::string& path);

// Writes the record over the first 256 bytes of the file at `path`, creating
// the file and its directory when they are missing; the delete-line entries
// behind the record stay as they are.  The data is flushed to the disk.
FileError SaveSettings(FileSystem& fs, const std::string& path, const SettingsRecord& record);

// Where the settings file lives.  `soramitDat` (when not empty) names it
// outright; otherwise the "SORAMIT.DAT" that already sits in `programDir` (a
// portable installation), unless that is one of the system's program folders
// (/usr/bin and the like); otherwise "soramit/SORAMIT.DAT" in the user's
// configuration directory ($XDG_CONFIG_HOME when absolute, else
// $HOME/.config).  With no usable home either, the program's directory is
// taken all the same.  Null pointers count as unset variables.
std::string SettingsPath(const std::string& programDir, const char* soramitDat, const char* xdgConfigHome,
                         const char* home, FileSystem& fs);

// SettingsPath for this process: the directory of /proc/self/exe and the
// variables SORAMIT_DAT, XDG_CONFIG_HOME and HOME.  The result is absolute,
// so that later changes of the current directory do not move the file.
std::string SettingsPathFromEnvironment(FileSystem& fs);

// The number of whole delete-line entries that a settings file of this
// length holds behind its record.
std::int64_t DeleteEntriesPresent(std::int64_t fileLength);

}  // namespace soramit
