// The open text file: its line index and the line reader.
//
// The viewer never loads a file whole.  When a file is opened it records
// where each line begins (at most MaxLines lines); afterwards any line is
// read by positioning at its start and taking one block of at most ReadSize
// bytes.  The observable results are those of a reader that takes one
// ReadSize block per line; underneath, the bytes come through one large
// buffer so that a pass over the file makes no system call per line.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/text/display_codes.h"
#include "core/text/line_buffer.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace soramit {

// The index is kept as two banks of BankSize entries; the page view's
// scroll bar works bank by bank.
inline constexpr std::int32_t BankSize = 32760;
inline constexpr std::int32_t MaxLines = 2 * BankSize;  // 65,520
inline constexpr std::uint8_t LineFeed = 0x0A;
inline constexpr std::uint8_t CarriageReturn = 0x0D;

class OpenFile {
public:
    explicit OpenFile(FileSystem& fs = SystemFileSystem());
    ~OpenFile();
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // ---- the open-file state -------------------------------------------
    std::string OpenFileName;        // as the user or the command line named it
    int OpenFileNumber = 0;          // non-zero while a file is open
    std::int64_t OpenFileLength = 0; // taken when the file was opened
    std::time_t OpenFileStamp = 0;   // modification time taken when opened
    std::uint8_t LineEndChar = LineFeed;
    // Entry n (1 … LineCount + 1) is the 1-based position of line n's first
    // byte; entry LineCount + 1 is just past the last indexed line.  Entry 0
    // is unused.  One table stands for the two banks.
    std::vector<std::int32_t> LineIndex;
    std::int32_t LineCount = 0;
    LineBytes LineBuffer;
    std::int32_t LineLength = 0;
    // Display-time conversion applied by ReadLine.
    soramit::DisplayCode DisplayCode = soramit::DisplayCode::Standard;

    // Called when a display conversion fails and ReadLine switches it off,
    // so that the window can move its check mark.
    std::function<void()> DisplayCodeSwitchedOff;

    // ---- operations ----------------------------------------------------
    // Opens OpenFileName anew with LineEndChar, takes its length and date
    // and builds the index (unless told not to: a pass that reads the file
    // from start to end finds the lines as it goes).  Any previous file is
    // closed first.  The file is held under a shared lock while it is open; a file
    // that another program holds exclusively gives FileError::Kind::InUse.
    FileError ReopenFile(bool buildIndex = true);
    // Closes the file (OpenFileNumber becomes 0); the index stays as it is.
    void Close();

    // Fills LineIndex and LineCount from the start of the file; leaves the
    // file positioned at 1.  Returns 0 or the errno of
    // a failed read (the index then ends where the read failed).
    int BuildLineIndex();
    // Entry n of the index, 1 ≤ n ≤ LineCount + 1.
    std::int32_t LineStartOffset(std::int32_t n) const;
    // Positions the file at the 1-based position pos.
    void Seek(std::int64_t pos) { position_ = pos - 1; }
    // 1-based current position.
    std::int64_t Position() const { return position_ + 1; }
    // Reads up to ReadSize bytes at the current position into LineBuffer and
    // sets LineLength to the length of the line at its front (line end
    // included), converted by DisplayCode, and returns true; at end of file
    // returns false and leaves LineLength as it was.
    bool ReadLine();
    // The 1-based start of the line after the one starting at pos, found as
    // the index finds it (at most ReadSize bytes, cut at the line end); pos
    // itself at the end of the file.
    std::int64_t NextLineStart(std::int64_t pos);
    // Reads up to n bytes at the 1-based position pos straight from the file.
    int ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t* got);

    // Discards buffered file bytes, so the next read goes to the file.
    void DropCache() { cacheLength_ = 0; cacheStart_ = 0; cacheAtEnd_ = false; }

    // The error of the last failed read, 0 when reads succeeded.
    int LastReadError() const { return lastReadError_; }

    FileSystem& Files() { return fs_; }
    Handle RawHandle() const { return handle_; }

    // Used by the exclusive probe: close the handle but keep the number, and
    // open the same name again under it with the lock asked for.  With
    // takeInfo, OpenFileLength and OpenFileStamp are taken anew.
    void CloseHandleKeepNumber();
    FileError OpenHandle(LockMode lock, bool takeInfo);

private:
    // Makes [offset, offset + want) available from the buffer, or as much of
    // it as the file holds; returns a pointer to the bytes at offset.
    const std::uint8_t* Window(std::int64_t offset, std::size_t want, std::size_t* avail);

    FileSystem& fs_;
    Handle handle_ = -1;
    std::int64_t position_ = 0;  // 0-based
    std::unique_ptr<std::uint8_t[]> cache_;
    std::int64_t cacheStart_ = 0;
    std::size_t cacheLength_ = 0;
    bool cacheAtEnd_ = false;
    int lastReadError_ = 0;
};

// Reads the lines of the file from line firstLine to its end, one after the
// other exactly as the index finds them (at most ReadSize bytes, cut at the
// line end) — so past the index limit too — and calls visit after ReadLine
// has delivered each one.  visit returns how many of the following lines to
// skip, or a negative number to stop.  The walk keeps its own cursor.
// Returns the errno of a failed read, 0 otherwise.
int ForEachLine(OpenFile& file, std::int32_t firstLine, const std::function<int()>& visit);

// "yyyy/mm/dd hh:mm:ss" in local time.
std::string FormatStamp(std::time_t t);

}  // namespace soramit
