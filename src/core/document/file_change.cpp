/*
 * Sorts a file's change into one kind, testing what the name holds before comparing size and then
 * time.
 */
#include "core/document/file_change.h"

#include "core/files/file_checks.h"

namespace soramit {

FileChange CompareFile(const FileInfo& indexed, const FileInfo& handle, const FileInfo& named) {
    if (!named.exists) return FileChange::Removed;
    if (!SameFile(indexed, named)) return FileChange::Replaced;
    if (handle.size > indexed.size) return FileChange::Appended;
    if (handle.size < indexed.size) return FileChange::Truncated;
    // The sizes are equal here; a changed length usually moves the time too.
    if (handle.mtime != indexed.mtime || handle.mtimeNanos != indexed.mtimeNanos) return FileChange::Rewritten;
    return FileChange::None;
}

}  // namespace soramit
