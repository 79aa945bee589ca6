// "-" as a command's FILE (standard input) and as its OUT (standard output).
//
// The commands that read line by line (convert, search, index, pages,
// restore) read standard input as it comes, through a StreamFileSystem, and
// never hold more than the longest line and a fixed read-ahead.  The
// commands that need the size first (dump, binary, extended) spool standard
// input to a temporary file.  Output that the core writes as a file (convert
// -o, restore's OUT) goes to a temporary file and is copied to standard
// output once it is complete, so a failure writes nothing there.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/work_file.h"

#include <memory>
#include <string>

namespace soramit::cli {

inline bool IsStandardStream(const std::string& name) { return name == "-"; }

// The refusal of a rewrite in place of standard input, with what to do instead.
std::string InPlaceRefusal(const char* command, const char* instead);

// The folder for the temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolder();

// A temporary file of this run, gone when the object goes.  The spools of
// standard input and output have no name where the file system allows
// (they are reached as /proc/self/fd/N, which messages show as "-"), so
// that no run, however it ends, leaves them behind; elsewhere, and for a
// file that the core creates by name, a named file is removed at the end,
// or by a signal that ends the run.
class TemporaryFile {
public:
    TemporaryFile() = default;
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Copies standard input to a new temporary file.
    FileError SpoolStandardInput();
    // A new work file for the core to fill (`what` names it where it must
    // have a name); Work() while it is filled, then FinishWork().
    FileError CreateWork(const char* what);
    WorkFile& Work() { return *work_; }
    FileError FinishWork();
    // A free name in the temporary folder for a file that the core creates.
    void ChooseName(const char* what);
    // Sends the whole file to standard output.
    FileError CopyToStandardOutput() const;
    const std::string& Path() const { return path_; }
    // A message of the core with the temporary name replaced by "-".
    std::string Shown(std::string text) const;

private:
    std::unique_ptr<WorkFile> work_;
    std::string path_;
    // The name that ChooseName gave, removed by a signal that ends the run.
    RemovedOnSignal chosen_;
};

}  // namespace soramit::cli
