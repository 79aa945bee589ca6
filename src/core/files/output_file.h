// A file written completely or not at all.
//
// The bytes go to a work file of their own beside the file
// (".NAME.soramit-XXXXXX", symbolic links followed) and are renamed into
// place only once they are all written and flushed, so an earlier file of
// the name stays as it was until then.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/work_file.h"

#include <cstdint>
#include <memory>
#include <string>

namespace soramit {

// The refusal of a name that is a directory.
std::string DirectoryText(const std::string& typed);

// The permissions of a new file of the user's: 0666 less the umask.
unsigned NewFileMode();

// A file written under a work name beside its own (symbolic links
// followed) and renamed into place by Commit.  Until Commit succeeds the
// name is untouched; the destructor removes the work file.  A new file gets
// the usual permissions (0666 less the umask), a replaced one keeps its own.
// A file that was there when Create looked is replaced only when it is still
// that file, unchanged.  Errors name the file as the user named it.
class OutputFile {
public:
    OutputFile(FileSystem& fs, std::string name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FileError Create();
    FileError Write(const void* bytes, std::size_t n);
    FileError Commit();
    std::int64_t Size() const { return work_ ? work_->Size() : 0; }
    // The work file itself, for writers that take one (after Create).
    WorkFile& Work() { return *work_; }

private:
    FileSystem& fs_;
    std::string name_;
    std::string target_;
    FileInfo before_;  // what the name held when Create looked
    unsigned mode_ = 0644;
    std::unique_ptr<WorkFile> work_;
    bool committed_ = false;
};

}  // namespace soramit
