// How the file shown differs from what its line index describes, as the
// file system tells it: another program may append to a log, cut it short,
// rewrite it in place, or put another file in its place under its name.
#pragma once

#include "core/files/file_system.h"

namespace soramit {

enum class FileChange {
    None,       // as it was indexed
    Appended,   // the same file, longer
    Truncated,  // the same file, shorter
    Rewritten,  // the same file and length, written again since
    Replaced,   // the name holds another file now
    Removed,    // the name holds no file
};

// indexed: the file as its index describes it; handle: the open descriptor's
// file now; named: what the file's name holds now (exists false when there
// is nothing under it).
FileChange CompareFile(const FileInfo& indexed, const FileInfo& handle, const FileInfo& named);

}  // namespace soramit
