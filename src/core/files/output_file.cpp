#include "core/files/output_file.h"

#include "core/files/file_checks.h"

#include <sys/stat.h>
#include <cerrno>
#include <fstream>
#include <optional>

namespace soramit {

namespace {

// The umask as the kernel reports it ("Umask:\t0022" in /proc/self/status),
// which reads it without changing it; none where that line is missing.
std::optional<unsigned> ReportedUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0) continue;
        unsigned mask = 0;
        std::size_t digits = 0;
        for (const char c : line.substr(6)) {
            if (c == ' ' || c == '\t') continue;
            if (c < '0' || c > '7') return std::nullopt;
            mask = mask * 8 + static_cast<unsigned>(c - '0');
            ++digits;
        }
        return digits > 0 ? std::optional<unsigned>(mask & 0777u) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

unsigned NewFileMode() {
    // Setting the umask to read it would, for that moment, change the mode
    // of a file that another thread creates; the kernel's report does not.
    if (const std::optional<unsigned> mask = ReportedUmask()) return 0666u & ~*mask;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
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
    // A device or a FIFO would be replaced by a plain file, not written to.
    if (info.exists && !info.isRegular) {
        return FileError::Message("「" + name_ + "」は通常のファイルではないため書き込めません。");
    }
    // Through a symbolic link the file it points to is replaced, not the link.
    target_ = info.exists ? fs_.RealPath(name_) : name_;
    before_ = info;
    mode_ = info.exists ? info.mode : NewFileMode();
    work_ = std::make_unique<WorkFile>(fs_, Beside{target_, name_});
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
    const std::string& workPath = work_->Path();
    FileError error;
    if (before_.exists) error = CheckUnchanged(fs_, target_, before_, name_, ChangedWhileWritten);
    if (!error) {
        if (int err = fs_.Rename(workPath, target_); err != 0)
            error = FileError::FromErrno(err, name_, "を作成できません");
    }
    if (error) {
        if (int rerr = fs_.Remove(workPath); rerr != 0 && rerr != ENOENT) {
            return WithRemovalNote(std::move(error), workPath, rerr);
        }
        return error;
    }
    committed_ = true;
    work_->Placed();
    // The new name is made durable where the file system allows it; the
    // file is complete under it already, so this is best effort.
    static_cast<void>(fs_.SyncDirectory(DirectoryOf(target_)));
    return {};
}

}  // namespace soramit
