#include "core/document/open_file.h"

#include "core/files/file_checks.h"

#include <cstdio>

namespace soramit {

OpenFile::OpenFile(FileSystem& fs) : fs_(fs), reader_(fs) {}

OpenFile::~OpenFile() { Close(); }

void OpenFile::Close() {
    CloseHandleKeepNumber();
    openFileNumber_ = 0;
}

void OpenFile::CloseHandleKeepNumber() {
    writers_.Stop();
    if (handle_ >= 0) CloseReadOnly(fs_, handle_);
    SetHandle(-1);
}

FileError OpenFile::OpenHandle(LockMode lock, bool takeInfo) {
    CloseHandleKeepNumber();
    Handle h = -1;
    FileInfo info;
    if (FileError err = OpenRegularFile(fs_, openFileName_, &h, &info)) return err;
    if (FileError err = TakeLock(fs_, h, lock, openFileName_)) {
        if (err.kind == FileError::Kind::InUse) {
            // Keep the handle: the caller decides whether to go on unlocked.
            SetHandle(h);
            return err;
        }
        CloseReadOnly(fs_, h);
        return err;
    }
    SetHandle(h);
    if (takeInfo) {
        openFileLength_ = info.size;
        openFileStamp_ = info.mtime;
        openedInfo_ = info;
    }
    return {};
}

FileError OpenFile::ReopenFile(bool buildIndex) {
    Close();
    head_.clear();
    FileError err = OpenHandle(LockMode::Shared, true);
    if (err) {
        Close();
        return err;
    }
    openFileNumber_ = 1;
    if (!buildIndex) {
        index_.Clear();
        return {};
    }
    if (int e = BuildLineIndex(); e != 0) {
        Close();
        return FileError::FromErrno(e, openFileName_, "を読み込めません");
    }
    return {};
}

int OpenFile::BuildLineIndex() {
    const int error = index_.Build(fs_, handle_, reader_.LineEnd(), &head_, lineLimit_);
    reader_.Seek(FilePosition(1));
    reader_.DropCache();
    return error;
}

std::string FormatStamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[64];
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    return text;
}

}  // namespace soramit
