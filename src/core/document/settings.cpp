#include "core/document/settings.h"

#include "core/files/file_checks.h"
#include "core/files/folder_listing.h"
#include "core/text/shift_jis.h"

#include <pwd.h>
#include <unistd.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace soramit {

namespace {

constexpr const char* SettingsFileName = "SORAMIT.DAT";

// Field offsets within the record.
enum Offset : int {
    kLayoutMarker = 0,
    kHiddenMode = 2,
    kToolbarShown = 6,
    kRowsPerPage = 8,
    kPageFontSize = 10,
    kWindowWidth = 14,
    kResultRow = 28,
    kPrintFontName = 30,
    kPrintFontSize = 56,
    kDeleteEntryCount = 66,
    kBackColor = 68,
    kTextColor = 70,
    kRulerShown = 72,
    kNoBackup = 74,
    kToolbarTips = 76,
    kStatusBarShown = 78,
    kWrapBytes = 80,
    kEditorLinesBefore = 82,
    kEditorLinesAfter = 84,
    kOpenSavedCopy = 86,
};

constexpr float StandardFontSize = 9.75f;
constexpr std::int16_t StandardRowsPerPage = 22;
constexpr std::int16_t StandardWrapBytes = 80;

std::int16_t GetInt16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

void PutInt16(std::uint8_t* p, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    p[0] = static_cast<std::uint8_t>(u & 0xFF);
    p[1] = static_cast<std::uint8_t>(u >> 8);
}

float GetSingle(const std::uint8_t* p) {
    const std::uint32_t u =
        std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
    return std::bit_cast<float>(u);
}

void PutSingle(std::uint8_t* p, float v) {
    const auto u = std::bit_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// Writes text into a field of `width` bytes: blank-padded, or cut to the
// width.  A cut never leaves the first half of a double-byte character at
// the end; its place is padded instead.
void PutText(std::uint8_t* p, int width, const std::string& text) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t keep = text.size() > w ? WholeCharactersWithin(text, w) : text.size();
    // The field is fixed-width and blank-padded; it holds no terminating NUL.
    std::copy_n(text.data(), keep, p);
    std::memset(p + keep, ' ', w - keep);
}

std::string GetText(const std::uint8_t* p, int width) {
    return std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(width));
}

// Reads the first bytes of the settings file into `bytes` (which the caller
// has zeroed).  True when the file exists, is a regular file, and has at
// least one byte; anything that cannot be read counts as a new file.
bool ReadRecord(FileSystem& fs, const std::string& path, std::uint8_t* bytes) {
    // A directory, FIFO or device under the settings name is never opened:
    // reading a FIFO could block the start of the program.
    FileInfo info;
    if (fs.Stat(path, &info) == 0 && info.exists && !info.isRegular) return false;

    // Opening for reading and writing creates the empty file that the save at
    // exit fills.  Where that is not allowed (a read-only directory or file),
    // the record is still read when the file can be read.
    // What went wrong is not reported: the defaults stand in for the record.
    Handle h = -1;
    FileInfo opened;
    if (OpenRegularFile(fs, path, &h, &opened, OpenMode::ReadWrite) &&
        OpenRegularFile(fs, path, &h, &opened, OpenMode::Read)) {
        return false;
    }
    std::size_t got = 0;
    const int err = ReadFully(fs, h, 0, bytes, SettingsRecordSize, &got);
    CloseReadOnly(fs, h);
    if (err != 0) {
        std::memset(bytes, 0, SettingsRecordSize);
        return false;
    }
    return got > 0;
}

// Turns the bytes read from the file into the record the program works with.
SettingsRecord Settle(const std::uint8_t* bytes, bool existing) {
    SettingsRecord r = DecodeSettings(bytes);

    if (existing) {
        // A record of an older layout keeps most of its values, but its
        // colours and backup choice meant something else there.
        if (r.LayoutMarker < CurrentLayoutMarker || r.LayoutMarker > 99) {
            r.BackColor = WhiteIndex;
            r.NoBackup = TrueValue;
        }
        r.LayoutMarker = CurrentLayoutMarker;
    } else {
        r.LayoutMarker = CurrentLayoutMarker;
        r.PrintFontName.assign(PrintFontNameWidth, ' ');
        r.PrintFontSize.assign(PrintFontSizeWidth, ' ');
        r.BackColor = WhiteIndex;
        r.TextColor = BlackIndex;
        r.NoBackup = TrueValue;
        r.ToolbarShown = TrueValue;
        r.ToolbarTips = 1;
        r.StatusBarShown = TrueValue;
        r.WrapBytes = StandardWrapBytes;
    }

    // The page offers 22, 24, ..., 32 rows; any other count, odd ones
    // included, goes back to the standard page with its standard font.
    if (r.RowsPerPage < 22 || r.RowsPerPage > 32 || r.RowsPerPage % 2 != 0) {
        r.RowsPerPage = StandardRowsPerPage;
        r.PageFontSize = StandardFontSize;
    }
    // A damaged file must not hand the window an impossible font size.
    if (!std::isfinite(r.PageFontSize) || r.PageFontSize <= 0.0f) r.PageFontSize = StandardFontSize;
    if (r.ToolbarTips != 0 && r.ToolbarTips != 1) r.ToolbarTips = 1;
    if (r.WrapBytes < 2 || r.WrapBytes > 256) r.WrapBytes = StandardWrapBytes;
    if (r.OpenSavedCopy != 0 && r.OpenSavedCopy != 1) r.OpenSavedCopy = 0;
    if (r.ResultRow < 1 || r.ResultRow > 20) r.ResultRow = 1;

    // Colour indexes outside the palette (negative ones too) fall back to
    // black on white.
    if (!IsPaletteIndex(r.BackColor)) r.BackColor = WhiteIndex;
    if (!IsPaletteIndex(r.TextColor)) r.TextColor = BlackIndex;

    // The editor always starts with the current line and the 59 after it.
    r.EditorLinesBefore = 0;
    r.EditorLinesAfter = 60;
    return r;
}

}  // namespace

SettingsRecord DecodeSettings(const std::uint8_t* bytes) {
    SettingsRecord r;
    std::copy(bytes, bytes + SettingsRecordSize, r.raw.begin());
    r.LayoutMarker = GetInt16(bytes + kLayoutMarker);
    r.HiddenMode = GetInt16(bytes + kHiddenMode);
    r.ToolbarShown = GetInt16(bytes + kToolbarShown);
    r.RowsPerPage = GetInt16(bytes + kRowsPerPage);
    r.PageFontSize = GetSingle(bytes + kPageFontSize);
    r.WindowWidth = GetInt16(bytes + kWindowWidth);
    r.ResultRow = GetInt16(bytes + kResultRow);
    r.PrintFontName = GetText(bytes + kPrintFontName, PrintFontNameWidth);
    r.PrintFontSize = GetText(bytes + kPrintFontSize, PrintFontSizeWidth);
    r.DeleteEntryCount = GetInt16(bytes + kDeleteEntryCount);
    r.BackColor = GetInt16(bytes + kBackColor);
    r.TextColor = GetInt16(bytes + kTextColor);
    r.RulerShown = GetInt16(bytes + kRulerShown);
    r.NoBackup = GetInt16(bytes + kNoBackup);
    r.ToolbarTips = GetInt16(bytes + kToolbarTips);
    r.StatusBarShown = GetInt16(bytes + kStatusBarShown);
    r.WrapBytes = GetInt16(bytes + kWrapBytes);
    r.EditorLinesBefore = GetInt16(bytes + kEditorLinesBefore);
    r.EditorLinesAfter = GetInt16(bytes + kEditorLinesAfter);
    r.OpenSavedCopy = GetInt16(bytes + kOpenSavedCopy);
    return r;
}

std::array<std::uint8_t, SettingsRecordSize> EncodeSettings(const SettingsRecord& r) {
    std::array<std::uint8_t, SettingsRecordSize> out = r.raw;
    std::uint8_t* p = out.data();
    PutInt16(p + kLayoutMarker, r.LayoutMarker);
    PutInt16(p + kHiddenMode, r.HiddenMode);
    PutInt16(p + kToolbarShown, r.ToolbarShown);
    PutInt16(p + kRowsPerPage, r.RowsPerPage);
    PutSingle(p + kPageFontSize, r.PageFontSize);
    PutInt16(p + kWindowWidth, r.WindowWidth);
    PutInt16(p + kResultRow, r.ResultRow);
    PutText(p + kPrintFontName, PrintFontNameWidth, r.PrintFontName);
    PutText(p + kPrintFontSize, PrintFontSizeWidth, r.PrintFontSize);
    PutInt16(p + kDeleteEntryCount, r.DeleteEntryCount);
    PutInt16(p + kBackColor, r.BackColor);
    PutInt16(p + kTextColor, r.TextColor);
    PutInt16(p + kRulerShown, r.RulerShown);
    PutInt16(p + kNoBackup, r.NoBackup);
    PutInt16(p + kToolbarTips, r.ToolbarTips);
    PutInt16(p + kStatusBarShown, r.StatusBarShown);
    PutInt16(p + kWrapBytes, r.WrapBytes);
    PutInt16(p + kEditorLinesBefore, r.EditorLinesBefore);
    PutInt16(p + kEditorLinesAfter, r.EditorLinesAfter);
    PutInt16(p + kOpenSavedCopy, r.OpenSavedCopy);
    return out;
}

SettingsRecord NewSettings() {
    const std::array<std::uint8_t, SettingsRecordSize> zero{};
    return Settle(zero.data(), false);
}

SettingsRecord LoadSettings(FileSystem& fs, const std::string& path) {
    std::array<std::uint8_t, SettingsRecordSize> bytes{};
    const bool existing = ReadRecord(fs, path, bytes.data());
    return Settle(bytes.data(), existing);
}

FileError SaveSettings(FileSystem& fs, const std::string& path, const SettingsRecord& record) {
    const auto bytes = EncodeSettings(record);

    // The file is opened without truncation and only its first 256 bytes are
    // written, so the delete-line entries behind the record stay untouched.
    Handle h = -1;
    int err = fs.Open(path, OpenMode::ReadWrite, &h);
    if (err == ENOENT) {
        const std::string dir = DirectoryOf(path);
        if (const int dirErr = MakeDirectories(fs, dir); dirErr != 0) {
            return FileError::FromErrno(dirErr, dir, "を作成できません");
        }
        err = fs.Open(path, OpenMode::ReadWrite, &h);
    }
    if (err != 0) return FileError::FromErrno(err, path, "を開けません");

    err = fs.WriteAt(h, 0, bytes.data(), bytes.size());
    if (err == 0) err = fs.Flush(h);
    const int closeErr = fs.Close(h);
    if (err == 0) err = closeErr;
    if (err != 0) return FileError::FromErrno(err, path, "に書き込めません");
    return {};
}

namespace {

// The folders where the system keeps installed programs.  An installed
// viewer keeps its settings with the user even when it may write there
// (run as root): a settings file in /usr/bin would be shared by every user
// and belong to no package.
bool IsSystemProgramDirectory(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    for (const char* system :
         {"/bin", "/sbin", "/usr/bin", "/usr/sbin", "/usr/local/bin", "/usr/local/sbin", "/usr/games"}) {
        if (dir == system) return true;
    }
    return false;
}

}  // namespace

std::string SettingsPath(const std::string& programDir, const char* soramitDat, const char* xdgConfigHome,
                         const char* home, FileSystem& fs) {
    if (soramitDat != nullptr && *soramitDat != '\0') return soramitDat;
    // A portable installation carries its settings file beside the program;
    // any other installation, in a user's prefix too, keeps it with the user.
    if (!programDir.empty() && !IsSystemProgramDirectory(programDir)) {
        std::string beside = JoinPath(programDir, SettingsFileName);
        FileInfo info;
        if (fs.Stat(beside, &info) == 0 && info.exists && !info.isDirectory) return beside;
    }
    // The base directory rules allow only absolute configuration paths.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return JoinPath(JoinPath(xdgConfigHome, "soramit"), SettingsFileName);
    }
    if (home != nullptr && *home != '\0') {
        return JoinPath(JoinPath(JoinPath(home, ".config"), "soramit"), SettingsFileName);
    }
    // Nowhere else to go: the program's directory, where loading still reads
    // a file that is there and saving reports why it cannot write.
    return JoinPath(programDir, SettingsFileName);
}

std::string SettingsPathFromEnvironment(FileSystem& fs) {
    std::string programDir;
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n > 0 && static_cast<std::size_t>(n) < buf.size()) {
        programDir = DirectoryOf(std::string(buf.data(), static_cast<std::size_t>(n)));
    }

    const char* home = std::getenv("HOME");
    std::string accountHome;
    if (home == nullptr || *home == '\0') {
        // No $HOME (a stripped environment): the account's home directory.
        struct passwd pw {};
        struct passwd* found = nullptr;
        std::vector<char> pwbuf(16384);
        if (::getpwuid_r(::getuid(), &pw, pwbuf.data(), pwbuf.size(), &found) == 0 && found != nullptr &&
            found->pw_dir != nullptr) {
            accountHome = found->pw_dir;
            home = accountHome.c_str();
        }
    }

    std::string path = SettingsPath(programDir, std::getenv("SORAMIT_DAT"), std::getenv("XDG_CONFIG_HOME"), home, fs);
    // Opening a file changes the current directory; a relative name would
    // then point somewhere else at exit than at start.
    if (!path.empty() && path[0] != '/') {
        if (const std::string cwd = CurrentFolder(); !cwd.empty()) path = JoinPath(cwd, path);
    }
    return path;
}

std::int64_t DeleteEntriesPresent(std::int64_t fileLength) {
    if (fileLength <= SettingsRecordSize) return 0;
    return (fileLength - SettingsRecordSize) / DeleteEntrySize;
}

}  // namespace soramit
