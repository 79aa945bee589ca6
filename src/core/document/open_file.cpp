#include "core/document/open_file.h"

#include "core/text/converters.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace soramit {

namespace {

// Bytes read from the file at a time, for the index build and for lines.
constexpr std::size_t IndexChunk = 128 * 1024;
constexpr std::size_t CacheSize = 256 * 1024;

}  // namespace

OpenFile::OpenFile(FileSystem& fs) : fs_(fs) {
    LineIndex.assign(2, 1);
}

OpenFile::~OpenFile() { Close(); }

void OpenFile::Close() {
    if (handle_ >= 0) fs_.Close(handle_);
    handle_ = -1;
    OpenFileNumber = 0;
    DropCache();
}

void OpenFile::CloseHandleKeepNumber() {
    if (handle_ >= 0) fs_.Close(handle_);
    handle_ = -1;
    DropCache();
}

FileError OpenFile::OpenHandle(LockMode lock, bool takeInfo) {
    CloseHandleKeepNumber();
    Handle h = -1;
    if (int err = fs_.Open(OpenFileName, OpenMode::Read, &h); err != 0) {
        if (err == ENOENT) {
            FileError missing = FileError::Message("「" + OpenFileName + "」が見つかりません。");
            missing.code = err;
            return missing;
        }
        return FileError::FromErrno(err, OpenFileName, "を開けません");
    }
    FileInfo info;
    if (int err = fs_.StatHandle(h, &info); err != 0) {
        fs_.Close(h);
        return FileError::FromErrno(err, OpenFileName, "を開けません");
    }
    if (info.isDirectory) {
        fs_.Close(h);
        return FileError::Message("「" + OpenFileName + "」はディレクトリです。ファイルを指定してください。");
    }
    if (!info.isRegular) {
        fs_.Close(h);
        return FileError::Message("「" + OpenFileName + "」は通常のファイルではないため開けません。");
    }
    if (int err = fs_.Lock(h, lock); err != 0) {
        if (err == EWOULDBLOCK) {
            // Keep the handle: the caller decides whether to go on unlocked.
            handle_ = h;
            return FileError::InUse(err);
        }
        // Locks unsupported by the file system: go on without one.
        if (err != ENOLCK && err != EOPNOTSUPP && err != EINVAL) {
            fs_.Close(h);
            return FileError::FromErrno(err, OpenFileName, "を開けません");
        }
    }
    handle_ = h;
    if (takeInfo) {
        OpenFileLength = info.size;
        OpenFileStamp = info.mtime;
    }
    return {};
}

FileError OpenFile::ReopenFile(bool buildIndex) {
    Close();
    FileError err = OpenHandle(LockMode::Shared, true);
    if (err) {
        Close();
        return err;
    }
    OpenFileNumber = 1;
    if (!buildIndex) {
        LineIndex.assign(2, 1);
        LineCount = 0;
        return {};
    }
    if (int e = BuildLineIndex(); e != 0) {
        Close();
        return FileError::FromErrno(e, OpenFileName, "を読み込めません");
    }
    return {};
}

int OpenFile::BuildLineIndex() {
    lastReadError_ = 0;
    std::int32_t k = 1;
    // Entry 0 is unused, entry 1 is the first line.  The table only grows as
    // far as the file has lines, so a small file touches little memory.
    LineIndex.reserve(static_cast<std::size_t>(MaxLines) + 2);
    LineIndex.assign(2, 1);

    // Left uninitialised: only the bytes read into it are ever looked at.
    std::unique_ptr<std::uint8_t[]> storage(new std::uint8_t[IndexChunk]);
    std::uint8_t* const data = storage.get();
    std::int64_t bufStart = 0;  // file offset of buf[0]
    std::size_t bufLength = 0;
    bool atEnd = false;
    std::int64_t pos = 0;  // 0-based start of the current line
    int error = 0;

    for (;;) {
        std::size_t ahead = static_cast<std::size_t>(bufStart + static_cast<std::int64_t>(bufLength) - pos);
        if (ahead < static_cast<std::size_t>(ReadSize) && !atEnd) {
            // Keep the unread tail and fill the rest of the buffer.
            std::memmove(data, data + (pos - bufStart), ahead);
            bufStart = pos;
            std::size_t got = 0;
            error = ReadFully(fs_, handle_, bufStart + static_cast<std::int64_t>(ahead), data + ahead,
                              IndexChunk - ahead, &got);
            if (error != 0) break;
            bufLength = ahead + got;
            if (got < IndexChunk - ahead) atEnd = true;
            ahead = bufLength;
        }
        const std::size_t m = std::min(ahead, static_cast<std::size_t>(ReadSize));
        if (m == 0) break;
        const std::uint8_t* line = data + (pos - bufStart);
        const void* end = std::memchr(line, LineEndChar, m);
        const std::size_t length =
            end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - line) + 1 : m;
        pos += static_cast<std::int64_t>(length);
        ++k;
        LineIndex.push_back(static_cast<std::int32_t>(pos + 1));
        if (k == MaxLines + 1) break;
    }

    LineCount = k - 1;
    position_ = 0;
    DropCache();
    lastReadError_ = error;
    return error;
}

std::int32_t OpenFile::LineStartOffset(std::int32_t n) const {
    // Callers stay within 1 … LineCount + 1; anything else gets the end of
    // the indexed lines rather than a read outside the table.
    if (n < 1) return 1;
    if (static_cast<std::size_t>(n) >= LineIndex.size()) return LineIndex.back();
    return LineIndex[static_cast<std::size_t>(n)];
}

const std::uint8_t* OpenFile::Window(std::int64_t offset, std::size_t want, std::size_t* avail) {
    const std::int64_t cacheEnd = cacheStart_ + static_cast<std::int64_t>(cacheLength_);
    const bool inside = offset >= cacheStart_ && offset <= cacheEnd &&
                        (offset + static_cast<std::int64_t>(want) <= cacheEnd || cacheAtEnd_);
    if (!inside || cacheLength_ == 0) {
        if (!cache_) cache_.reset(new std::uint8_t[CacheSize]);
        std::size_t got = 0;
        lastReadError_ = handle_ >= 0 ? ReadFully(fs_, handle_, offset, cache_.get(), CacheSize, &got) : EBADF;
        cacheStart_ = offset;
        cacheLength_ = got;
        cacheAtEnd_ = got < CacheSize;
    }
    const std::size_t from = static_cast<std::size_t>(offset - cacheStart_);
    *avail = std::min(want, cacheLength_ - std::min(from, cacheLength_));
    return cache_.get() + from;
}

bool OpenFile::ReadLine() {
    std::size_t m = 0;
    const std::uint8_t* bytes = Window(position_, static_cast<std::size_t>(ReadSize), &m);
    if (m == 0) return false;
    // The file position moves past everything read, as one read of m bytes
    // would leave it.
    position_ += static_cast<std::int64_t>(m);
    const void* end = std::memchr(bytes, LineEndChar, m);
    int length = end != nullptr ? static_cast<int>(static_cast<const std::uint8_t*>(end) - bytes) + 1
                                : static_cast<int>(m);
    // Of the bytes after the line, nothing looks further than two bytes
    // (a percent escape at the line's end), so only those are copied.
    const std::size_t keep = std::min(m, static_cast<std::size_t>(length) + BytesAfterLine);
    std::memcpy(LineBuffer.data.data(), bytes, keep);
    LineBuffer.size = static_cast<int>(keep);
    if (DisplayCode != soramit::DisplayCode::Standard) {
        int converted = length;
        if (ConvertForDisplay(DisplayCode, LineBuffer, converted)) {
            length = converted;
        } else {
            // The converter left the line as read; show it unconverted and
            // stop converting until the user picks a code again.
            DisplayCode = soramit::DisplayCode::Standard;
            if (DisplayCodeSwitchedOff) DisplayCodeSwitchedOff();
        }
    }
    LineLength = length;
    return true;
}

std::int64_t OpenFile::NextLineStart(std::int64_t pos) {
    std::size_t m = 0;
    const std::uint8_t* bytes = Window(pos - 1, static_cast<std::size_t>(ReadSize), &m);
    if (m == 0) return pos;
    const void* end = std::memchr(bytes, LineEndChar, m);
    const std::size_t length =
        end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - bytes) + 1 : m;
    return pos + static_cast<std::int64_t>(length);
}

int OpenFile::ReadAt(std::int64_t pos, void* buf, std::size_t n, std::size_t* got) {
    if (handle_ < 0) {
        *got = 0;
        return EBADF;
    }
    return ReadFully(fs_, handle_, pos - 1, buf, n, got);
}

int ForEachLine(OpenFile& file, std::int32_t firstLine, const std::function<int()>& visit) {
    std::int64_t pos = 1;
    for (std::int32_t n = 1; n < firstLine; ++n) {
        const std::int64_t next = file.NextLineStart(pos);
        if (next == pos) break;
        pos = next;
    }
    for (;;) {
        file.Seek(pos);
        if (!file.ReadLine()) break;
        const std::int64_t next = file.NextLineStart(pos);
        const int skip = visit();
        if (skip < 0) break;
        pos = next;
        for (int i = 0; i < skip && pos <= file.OpenFileLength; ++i) pos = file.NextLineStart(pos);
    }
    return file.LastReadError();
}

std::string FormatStamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

}  // namespace soramit
