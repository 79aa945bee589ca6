#include "core/files/work_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

namespace soramit {

namespace {

constexpr std::size_t BufferCapacity = 256 * 1024;
// Every this many bytes written, the disk starts writing them back, so that
// the flush at the end has little left to wait for.
constexpr std::int64_t WriteBackStep = 8 * 1024 * 1024;

// The errors of a file system that has no permission bits to set.
bool PermissionsUnsupported(int err) { return err == EPERM || err == EOPNOTSUPP || err == ENOSYS; }

constexpr char WorkMark[] = ".soramit-";
constexpr std::size_t SuffixLength = 6;
constexpr std::size_t MaxNameBytes = 255;
constexpr char SuffixLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool IsSuffixLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string WorkPathBeside(const std::string& target, const std::string& suffix) {
    std::string name = NameOf(target);
    const std::size_t room = MaxNameBytes - 1 - (sizeof WorkMark - 1) - suffix.size();
    if (name.size() > room) name.resize(room);
    return JoinPath(DirectoryOf(target), "." + name + WorkMark + suffix);
}

std::string RandomWorkSuffix() {
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof SuffixLetters - 2);
    std::string suffix(SuffixLength, ' ');
    for (char& c : suffix) c = SuffixLetters[pick(random)];
    return suffix;
}

bool IsWorkName(const std::string& name) {
    const std::size_t tail = sizeof WorkMark - 1 + SuffixLength;
    if (name.size() < 1 + tail || name[0] != '.') return false;
    const std::size_t mark = name.size() - tail;
    if (name.compare(mark, sizeof WorkMark - 1, WorkMark) != 0) return false;
    return std::all_of(name.end() - SuffixLength, name.end(), IsSuffixLetter);
}

WorkFile::WorkFile(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)), shown_(path_) {}

WorkFile::WorkFile(FileSystem& fs, Beside where)
    : fs_(fs), target_(std::move(where.target)), shown_(std::move(where.shown)) {}

WorkFile::WorkFile(FileSystem& fs, Unnamed where)
    : fs_(fs),
      target_(JoinPath(where.folder, where.name)),
      shown_(std::move(where.shown)),
      folder_(std::move(where.folder)),
      unnamed_(true) {}

WorkFile::~WorkFile() {
    // Nothing can be reported from here.  A pass that ends early returns its
    // own error and leaves the removal to the destructor; a removal that
    // fails then only leaves a work file behind, and the commands that must
    // say so call AbandonAfter themselves.  A file without a name goes with
    // its handle, finished or not.
    if (created_ && (!finished_ || unnamed_)) static_cast<void>(Abandon());
}

FileError WorkFile::Create() {
    if (unnamed_) return CreateUnnamed();
    if (!target_.empty()) return CreateBeside();
    if (int err = OpenNamed(); err != 0) {
        handle_ = -1;
        return FileError::FromErrno(err, shown_, "を作成できません");
    }
    created_ = true;
    StartBuffer();
    return {};
}

int WorkFile::OpenNamed() {
    // A signal between the creation and the registration would leave the file.
    const SignalsHeld held;
    const int err = fs_.Open(path_, OpenMode::CreateNew, &handle_);
    if (err == 0) onSignal_.Register(path_);
    return err;
}

// The file is reached again by its name under /proc (a dump reads it, the
// spool of standard output is copied from it); where that name does not
// lead to it (no /proc), a named work file is used instead.
FileError WorkFile::CreateUnnamed() {
    int err = fs_.Open(folder_, OpenMode::CreateUnnamed, &handle_);
    if (err == 0) {
        path_ = "/proc/self/fd/" + std::to_string(handle_);
        FileInfo opened;
        FileInfo named;
        if (fs_.StatHandle(handle_, &opened) == 0 && fs_.Stat(path_, &named) == 0 && named.exists &&
            named.device == opened.device && named.inode == opened.inode) {
            created_ = true;
            StartBuffer();
            return {};
        }
        // Nothing was written: the file goes with the handle.
        static_cast<void>(fs_.Close(handle_));
        err = EOPNOTSUPP;
    }
    handle_ = -1;
    path_.clear();
    if (err != EOPNOTSUPP) return FileError::FromErrno(err, shown_, "の作業ファイルを作成できません");
    unnamed_ = false;
    return CreateBeside();
}

// Draws work names until one is free: a name that is taken belongs to
// someone else (another run, or anything planted there) and is left alone.
FileError WorkFile::CreateBeside() {
    int err = EEXIST;
    for (int attempt = 0; attempt < WorkNameAttempts && err == EEXIST; ++attempt) {
        path_ = WorkPathBeside(target_, RandomWorkSuffix());
        err = OpenNamed();
    }
    if (err != 0) {
        handle_ = -1;
        path_.clear();
        return FileError::FromErrno(err, shown_, "の作業ファイルを作成できません");
    }
    created_ = true;
    StartBuffer();
    return {};
}

void WorkFile::StartBuffer() {
    if (!buffer_) buffer_.reset(new std::uint8_t[BufferCapacity]);
    capacity_ = BufferCapacity;
    used_ = 0;
}

FileError WorkFile::NotOpen() const {
    return FileError::Message("「" + shown_ + "」は書き込みのために開かれていません。");
}

FileError WorkFile::FlushBuffer() {
    if (used_ == 0) return {};
    if (int err = fs_.Write(handle_, buffer_.get(), used_); err != 0) {
        return FileError::FromErrno(err, shown_, "に書き込めません");
    }
    flushed_ += static_cast<std::int64_t>(used_);
    used_ = 0;
    StartWriteBack();
    return {};
}

void WorkFile::StartWriteBack() {
    if (flushed_ - writeBackStarted_ < WriteBackStep) return;
    // Only a hint to the disk: the flush in Finish still decides whether the
    // bytes are there, so what this says does not matter.
    static_cast<void>(fs_.StartWriteBack(handle_, writeBackStarted_, flushed_ - writeBackStarted_));
    writeBackStarted_ = flushed_;
}

std::uint8_t* WorkFile::MakeRoom(std::size_t n, FileError* error) {
    if (handle_ < 0) {
        *error = NotOpen();
        return nullptr;
    }
    if (used_ + n > capacity_) {
        if ((*error = FlushBuffer())) return nullptr;
    }
    return buffer_.get() + used_;
}

FileError WorkFile::Write(const void* bytes, std::size_t n) {
    if (handle_ < 0) return NotOpen();
    if (used_ + n > capacity_) {
        if (FileError err = FlushBuffer()) return err;
        if (n >= capacity_) {
            if (int err = fs_.Write(handle_, bytes, n); err != 0) {
                return FileError::FromErrno(err, shown_, "に書き込めません");
            }
            flushed_ += static_cast<std::int64_t>(n);
            StartWriteBack();
            return {};
        }
    }
    if (n > 0) std::memcpy(buffer_.get() + used_, bytes, n);
    used_ += n;
    return {};
}

FileError WorkFile::TruncateTo(std::int64_t size) {
    if (handle_ < 0) return NotOpen();
    if (size < 0 || size > Size()) size = Size();
    if (size >= flushed_) {
        used_ = static_cast<std::size_t>(size - flushed_);
        return {};
    }
    used_ = 0;
    if (writeBackStarted_ > size) writeBackStarted_ = size;
    if (int err = fs_.Truncate(handle_, size); err != 0) {
        return FileError::FromErrno(err, shown_, "に書き込めません");
    }
    flushed_ = size;
    return {};
}

FileError WorkFile::Finish(unsigned mode) {
    if (handle_ < 0) return NotOpen();
    if (FileError err = FlushBuffer()) return err;
    // The work file takes the place of the open file, so it must have its
    // permissions.  A file system that keeps none still takes the contents.
    if (int err = fs_.SetPermissions(handle_, mode); err != 0 && !PermissionsUnsupported(err)) {
        return FileError::FromErrno(err, shown_, "のアクセス権を設定できません");
    }
    if (unnamed_) {
        // Nothing of it outlives the run, so there is nothing to force to
        // the disk; its handle keeps it.
        kept_ = handle_;
        handle_ = -1;
        finished_ = true;
        return {};
    }
    if (int err = fs_.Flush(handle_); err != 0) {
        return FileError::FromErrno(err, shown_, "をディスクに書き込めません");
    }
    const Handle h = handle_;
    handle_ = -1;
    if (int err = fs_.Close(h); err != 0) {
        return FileError::FromErrno(err, shown_, "を閉じられません");
    }
    finished_ = true;
    return {};
}

FileError WorkFile::FinishAs(Handle original, const FileInfo& info) {
    if (handle_ < 0) return NotOpen();
    if (FileError err = KeepOwner(info)) return err;
    std::string failed;
    if (int err = fs_.CopyAttributes(original, handle_, &failed); err != 0) {
        return FileError::FromErrno(err, shown_, "の拡張属性「" + failed + "」を引き継げません");
    }
    return Finish(info.mode);
}

FileError WorkFile::KeepOwner(const FileInfo& info) {
    FileInfo own;
    if (int err = fs_.StatHandle(handle_, &own); err != 0) {
        return FileError::FromErrno(err, shown_, "の作業ファイルを調べられません");
    }
    if (own.owner == info.owner && own.group == info.group) return {};
    if (int err = fs_.SetOwner(handle_, info.owner, info.group); err != 0) {
        return FileError::FromErrno(err, shown_, "の所有者を引き継げません");
    }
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
    // The file is removed next (one without a name, by its last close):
    // what a close says no longer matters.
    for (Handle* h : {&handle_, &kept_}) {
        if (*h >= 0) static_cast<void>(fs_.Close(*h));
        *h = -1;
    }
    used_ = 0;
    if (!created_) return {};
    created_ = false;
    finished_ = false;
    if (unnamed_) return {};
    const int err = fs_.Remove(path_);
    onSignal_.Forget();
    if (err != 0) return FileError::FromErrno(err, path_, "を削除できません");
    return {};
}

}  // namespace soramit
