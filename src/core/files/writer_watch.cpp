#include "core/files/writer_watch.h"

#include <cerrno>

namespace soramit {

FileError WriterWatch::Start(FileSystem& fs, Handle h, const std::string& shown) {
    Stop();
    FileInfo file;
    if (int err = fs.StatHandle(h, &file); err != 0) return FileError::FromErrno(err, shown, "を調べられません");
    const int lease = fs.TakeWriterLease(h);
    // The kernel refuses a read lease exactly while the file is open for
    // writing somewhere.
    if (lease == EAGAIN) return FileError::InUse(EAGAIN);
    fs_ = &fs;
    handle_ = h;
    file_ = file;
    leased_ = lease == 0;
    if (leased_) return {};
    if (FileError err = LookInProc()) {
        Stop();
        return err;
    }
    return {};
}

FileError WriterWatch::Check() {
    if (fs_ == nullptr) return {};
    if (leased_) return fs_->WriterLeaseBroken() ? FileError::InUse(EAGAIN) : FileError{};
    return LookInProc();
}

FileError WriterWatch::LookInProc() {
    bool found = false;
    // Without /proc nothing more can be seen: the flock of the probe is
    // all there is then.
    if (fs_->FindOtherWriters(file_, &found) != 0) return {};
    return found ? FileError::InUse(EAGAIN) : FileError{};
}

void WriterWatch::Stop() {
    if (fs_ != nullptr && leased_) fs_->DropWriterLease(handle_);
    fs_ = nullptr;
    handle_ = -1;
    leased_ = false;
}

}  // namespace soramit
