/*
 * Opens files for reading and compares them by what the system reports, not by name. A caller
 * opens with OpenRegularFile, may lock the handle, and keeps the FileInfo so that CheckUnchanged
 * can later compare it with a fresh look at the path.
 */
#include "core/files/file_checks.h"

#include <cerrno>

namespace soramit {

FileError OpenRegularFile(FileSystem& fs, const std::string& name, Handle* handle, FileInfo* info, OpenMode mode) {
    Handle h = -1;
    if (int err = fs.Open(name, mode, &h); err != 0) {
        if (err == ENOENT) {
            FileError missing = FileError::Message("「" + name + "」が見つかりません。");
            missing.code = err;
            return missing;
        }
        return FileError::FromErrno(err, name, "を開けません");
    }
    FileError refusal;
    // Checked on the open handle rather than by name, so a rename in between cannot put another
    // file behind the answer.
    if (int err = fs.StatHandle(h, info); err != 0) {
        refusal = FileError::FromErrno(err, name, "を開けません");
    } else if (info->isDirectory) {
        refusal = FileError::Message("「" + name + "」はディレクトリです。ファイルを指定してください。");
    } else if (!info->isRegular) {
        refusal = FileError::Message("「" + name + "」は通常のファイルではないため開けません。");
    }
    if (refusal) {
        CloseReadOnly(fs, h);
        return refusal;
    }
    *handle = h;
    return {};
}

FileError TakeLock(FileSystem& fs, Handle h, LockMode mode, const std::string& name) {
    const int err = fs.Lock(h, mode);
    if (err == 0 || err == ENOLCK || err == EOPNOTSUPP || err == EINVAL) return {};
    // EWOULDBLOCK becomes Kind::InUse there.
    return FileError::FromErrno(err, name, "を開けません");
}

bool SameFile(const FileInfo& a, const FileInfo& b) {
    // Without the exists tests two missing files would match, since both keep device 0 and inode
    // 0.
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

bool SameFile(FileSystem& fs, const std::string& a, const std::string& b) {
    FileInfo x;
    FileInfo y;
    if (fs.Stat(a, &x) != 0 || fs.Stat(b, &y) != 0) return false;
    return SameFile(x, y);
}

bool Unchanged(const FileInfo& read, const FileInfo& now) {
    return SameFile(read, now) && read.size == now.size && read.mtime == now.mtime && read.mtimeNanos == now.mtimeNanos;
}

FileError CheckUnchanged(FileSystem& fs, const std::string& path, const FileInfo& read, const std::string& shown,
                         const char* what) {
    FileInfo now;
    // A removed file gives no error here: Stat returns 0 with exists false, so Unchanged fails and
    // the refusal text is used.
    if (int err = fs.Stat(path, &now); err != 0) return FileError::FromErrno(err, shown, "を調べられません");
    if (!Unchanged(read, now)) return FileError::Message("「" + shown + "」" + what);
    return {};
}

}  // namespace soramit
