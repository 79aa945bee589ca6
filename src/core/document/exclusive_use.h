// The report of a failed access to the open file, and the exclusive-use
// probe that every command rewriting the open file makes first.
#pragma once

#include "core/document/open_file.h"
#include "core/document/prompt.h"
#include "core/files/file_error.h"

#include <string>

namespace soramit {

enum class ReportMode { Update = 0, Reference = 1 };

// Shows the report of a failed file access: the in-use texts when another
// program holds the file, otherwise the error's own text.
void FileInUseReport(Prompter& prompter, const std::string& openFileName, ReportMode mode, const FileError& error);
// The same for the open file, named as it is shown (OpenFile::ShownName).
void FileInUseReport(Prompter& prompter, const OpenFile& file, ReportMode mode, const FileError& error);
// The texts of the in-use report.
std::string InUseText(const std::string& openFileName, ReportMode mode);

// Reopens the open file under an exclusive lock that no other program can
// share, and starts watching for other programs that write it (see
// WriterWatch).  Fails with Kind::InUse when another program (or another
// viewer) holds the file, or another process has it open for writing.
FileError ProbeExclusive(OpenFile& file);
// The error path of the commands that probed: reports the error in its update
// form and takes the file back for viewing, without the exclusive lock.
// When the file cannot be opened again, that is reported too (unless it is
// the error just shown), the file is closed and the error returned: the
// caller then shows that no file is open.
FileError RecoverFromProbe(OpenFile& file, Prompter& prompter, const FileError& error);
// Gives up the exclusive lock and the watch after a probing command, keeping
// the file open.
void EndExclusive(OpenFile& file);

}  // namespace soramit
