#include "core/document/open_file.h"

#include <cerrno>
#include <cstdio>

namespace soramit {

OpenFile::OpenFile(FileSystem& fs) : fs_(fs), reader_(fs) {}

OpenFile::~OpenFile() { Close(); }

void OpenFile::Close() {
    CloseHandleKeepNumber();
    openFileNumber_ = 0;
}

void OpenFile::CloseHandleKeepNumber() {
    if (handle_ >= 0) fs_.Close(handle_);
    SetHandle(-1);
}

FileError OpenFile::OpenChecked(Handle* h, FileInfo* info) {
    const std::string& name = openFileName_;
    if (int err = fs_.Open(name, OpenMode::Read, h); err != 0) {
        if (err == ENOENT) {
            FileError missing = FileError::Message("「" + name + "」が見つかりません。");
            missing.code = err;
            return missing;
        }
        return FileError::FromErrno(err, name, "を開けません");
    }
    FileError refused;
    if (int err = fs_.StatHandle(*h, info); err != 0) {
        refused = FileError::FromErrno(err, name, "を開けません");
    } else if (info->isDirectory) {
        refused = FileError::Message("「" + name + "」はディレクトリです。ファイルを指定してください。");
    } else if (!info->isRegular) {
        refused = FileError::Message("「" + name + "」は通常のファイルではないため開けません。");
    }
    if (refused) fs_.Close(*h);
    return refused;
}

FileError OpenFile::OpenHandle(LockMode lock, bool takeInfo) {
    CloseHandleKeepNumber();
    Handle h = -1;
    FileInfo info;
    if (FileError err = OpenChecked(&h, &info)) return err;
    if (int err = fs_.Lock(h, lock); err != 0) {
        if (err == EWOULDBLOCK) {
            // Keep the handle: the caller decides whether to go on unlocked.
            SetHandle(h);
            return FileError::InUse(err);
        }
        // Locks unsupported by the file system: go on without one.
        if (err != ENOLCK && err != EOPNOTSUPP && err != EINVAL) {
            fs_.Close(h);
            return FileError::FromErrno(err, openFileName_, "を開けません");
        }
    }
    SetHandle(h);
    if (takeInfo) {
        openFileLength_ = info.size;
        openFileStamp_ = info.mtime;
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
    const int error = index_.Build(fs_, handle_, reader_.LineEnd());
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
