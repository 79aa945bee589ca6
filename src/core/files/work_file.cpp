#include "core/files/work_file.h"

#include <cerrno>
#include <cstring>

namespace soramit {

namespace {

constexpr std::size_t BufferCapacity = 256 * 1024;

// The errors of a file system that has no permission bits to set.
bool PermissionsUnsupported(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS; }

}  // namespace

WorkFile::WorkFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

WorkFile::~WorkFile() {
    // Nothing can be reported from here.  A pass that ends early returns its
    // own error and leaves the removal to the destructor; a removal that
    // fails then only leaves a work file behind, and the commands that must
    // say so call AbandonAfter themselves.
    if (created_ && !finished_) static_cast<void>(Abandon());
}

FileError WorkFile::Create() {
    if (int err = fs_.Open(path_, OpenMode::CreateTruncate, &handle_); err != 0) {
        handle_ = -1;
        return FileError::FromErrno(err, path_, "を作成できません");
    }
    created_ = true;
    buffer_.reserve(BufferCapacity);
    return {};
}

FileError WorkFile::FlushBuffer() {
    if (buffer_.empty()) return {};
    if (int err = fs_.Write(handle_, buffer_.data(), buffer_.size()); err != 0) {
        return FileError::FromErrno(err, path_, "に書き込めません");
    }
    flushed_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
    return {};
}

FileError WorkFile::Write(const void* bytes, std::size_t n) {
    if (handle_ < 0) return FileError::Message("「" + path_ + "」は書き込みのために開かれていません。");
    if (buffer_.size() + n > BufferCapacity) {
        if (FileError err = FlushBuffer()) return err;
        if (n >= BufferCapacity) {
            if (int err = fs_.Write(handle_, bytes, n); err != 0) {
                return FileError::FromErrno(err, path_, "に書き込めません");
            }
            flushed_ += static_cast<std::int64_t>(n);
            return {};
        }
    }
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    buffer_.insert(buffer_.end(), p, p + n);
    return {};
}

FileError WorkFile::TruncateTo(std::int64_t size) {
    if (handle_ < 0) return FileError::Message("「" + path_ + "」は書き込みのために開かれていません。");
    if (size < 0 || size > Size()) size = Size();
    if (size >= flushed_) {
        buffer_.resize(static_cast<std::size_t>(size - flushed_));
        return {};
    }
    buffer_.clear();
    if (int err = fs_.Truncate(handle_, size); err != 0) {
        return FileError::FromErrno(err, path_, "に書き込めません");
    }
    flushed_ = size;
    return {};
}

FileError WorkFile::Finish(unsigned mode) {
    if (handle_ < 0) return FileError::Message("「" + path_ + "」は書き込みのために開かれていません。");
    if (FileError err = FlushBuffer()) return err;
    // The work file takes the place of the open file, so it must have its
    // permissions.  A file system that keeps none still takes the contents.
    if (int err = fs_.SetPermissions(handle_, mode); err != 0 && !PermissionsUnsupported(err)) {
        return FileError::FromErrno(err, path_, "のアクセス権を設定できません");
    }
    if (int err = fs_.Flush(handle_); err != 0) {
        return FileError::FromErrno(err, path_, "をディスクに書き込めません");
    }
    const Handle h = handle_;
    handle_ = -1;
    if (int err = fs_.Close(h); err != 0) {
        return FileError::FromErrno(err, path_, "を閉じられません");
    }
    finished_ = true;
    return {};
}

FileError WithRemovalNote(FileError error, const std::string& path, int err) {
    error.text += "\n（作業ファイル「" + path + "」を削除できませんでした: " + ErrorText(err) + "）";
    return error;
}

FileError WorkFile::AbandonAfter(FileError error) {
    if (FileError cleanup = Abandon()) return WithRemovalNote(std::move(error), path_, cleanup.code);
    return error;
}

FileError WorkFile::Abandon() {
    if (handle_ >= 0) {
        // The file is removed next; what its close says no longer matters.
        static_cast<void>(fs_.Close(handle_));
        handle_ = -1;
    }
    buffer_.clear();
    if (!created_) return {};
    created_ = false;
    finished_ = false;
    if (int err = fs_.Remove(path_); err != 0) {
        return FileError::FromErrno(err, path_, "を削除できません");
    }
    return {};
}

}  // namespace soramit
