// The watch for another program writing the open file, from the moment a
// command takes the file for itself until it replaces it.
//
// A capture program holds its log open and appends to it, without any lock.
// Were the log replaced meanwhile, every line it wrote afterwards would go
// to the old, deleted file.  So a rewrite is refused while another process
// has the file open for writing, and when one opens it before the
// replacement.  The watch is a read lease: the kernel refuses it while the
// file is open for writing anywhere, and breaks it when a process opens the
// file for writing; the lease is then given up at once, so that the other
// program's open goes on at once.  Where no lease can be had (a file system
// without leases, another user's file), the descriptors of the other
// processes in /proc are looked at instead, when the watch starts and at
// every check; that sees a writer that holds the file open, not one that
// opens and closes it between two checks.  The program's own descriptors,
// which only read, never count.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <string>

namespace soramit {

class WriterWatch {
public:
    WriterWatch() = default;
    ~WriterWatch() { Stop(); }
    WriterWatch(const WriterWatch&) = delete;
    WriterWatch& operator=(const WriterWatch&) = delete;

    // Starts watching the file behind h, a handle open for reading only.
    // Kind::InUse when another process has the file open for writing now
    // (the watch is then not started).
    FileError Start(FileSystem& fs, Handle h, const std::string& shown);
    // Kind::InUse when another process has opened the file for writing
    // since the watch started, or (without a lease) has it open now.
    FileError Check();
    // Ends the watch; before the handle is closed.
    void Stop();
    bool Watching() const { return fs_ != nullptr; }

private:
    FileError LookInProc();

    FileSystem* fs_ = nullptr;
    Handle handle_ = -1;
    FileInfo file_;
    bool leased_ = false;
};

}  // namespace soramit
