#include "core/files/output_file.h"

#include <sys/stat.h>
#include <cerrno>

namespace soramit {

namespace {

unsigned NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

std::string StagingPath(const std::string& target) {
    return JoinPath(DirectoryOf(target), "." + NameOf(target) + ".soramit-new");
}

std::string DirectoryText(const std::string& typed) {
    return "「" + typed + "」はディレクトリです。ファイル名を指定してください。";
}

OutputFile::OutputFile(FileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {}

OutputFile::~OutputFile() = default;

FileError OutputFile::Create() {
    // What the name is decides what is replaced: without it nothing is written.
    FileInfo info;
    if (int err = fs_.Stat(name_, &info); err != 0) return FileError::FromErrno(err, name_, "を調べられません");
    if (info.isDirectory) return FileError::Message(DirectoryText(name_));
    // Through a symbolic link the file it points to is replaced, not the link.
    target_ = info.exists ? fs_.RealPath(name_) : name_;
    mode_ = info.exists && info.isRegular ? info.mode : NewFileMode();
    workPath_ = StagingPath(target_);
    work_ = std::make_unique<WorkFile>(fs_, workPath_);
    if (FileError err = work_->Create()) {
        work_.reset();
        return err.code != 0 ? FileError::FromErrno(err.code, name_, "を作成できません") : err;
    }
    return {};
}

FileError OutputFile::Write(const void* bytes, std::size_t n) {
    if (!work_) return FileError::Message("「" + name_ + "」は書き込みのために開かれていません。");
    if (FileError err = work_->Write(bytes, n)) {
        return err.code != 0 ? FileError::FromErrno(err.code, name_, "に書き込めません") : err;
    }
    return {};
}

FileError OutputFile::Commit() {
    if (!work_ || committed_) return FileError::Message("「" + name_ + "」は書き込みのために開かれていません。");
    if (FileError err = work_->Finish(mode_)) {
        return work_->AbandonAfter(err.code != 0 ? FileError::FromErrno(err.code, name_, "に書き込めません") : err);
    }
    if (int err = fs_.Rename(workPath_, target_); err != 0) {
        FileError error = FileError::FromErrno(err, name_, "を作成できません");
        if (int rerr = fs_.Remove(workPath_); rerr != 0 && rerr != ENOENT) {
            return WithRemovalNote(std::move(error), workPath_, rerr);
        }
        return error;
    }
    committed_ = true;
    // The new name is made durable where the file system allows it; the
    // file is complete under it already, so this is best effort.
    static_cast<void>(fs_.SyncDirectory(DirectoryOf(target_)));
    return {};
}

}  // namespace soramit
