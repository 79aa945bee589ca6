#include "core/document/exclusive_use.h"

namespace soramit {

std::string InUseText(const std::string& openFileName, ReportMode mode) {
    return "「" + openFileName + "」は、他のアプリケーションで使用中のため" +
           (mode == ReportMode::Update ? "更新できません。" : "参照できません。");
}

void FileInUseReport(Prompter& prompter, const std::string& openFileName, ReportMode mode, const FileError& error) {
    if (error.kind == FileError::Kind::InUse) {
        prompter.Message(InUseText(openFileName, mode), Icon::Exclamation, Buttons::Ok);
    } else {
        prompter.Message(error.text, Icon::None, Buttons::Ok);
    }
}

void FileInUseReport(Prompter& prompter, const OpenFile& file, ReportMode mode, const FileError& error) {
    FileInUseReport(prompter, file.ShownName(), mode, file.NamedAsShown(error));
}

FileError ProbeExclusive(OpenFile& file) {
    if (FileError err = file.OpenHandle(LockMode::Exclusive, false)) return err;
    // A capture program that appends to its log takes no lock: it is seen
    // by the watch, which lasts until the file is replaced.
    return file.WatchWriters();
}

FileError RecoverFromProbe(OpenFile& file, Prompter& prompter, const FileError& error) {
    FileInUseReport(prompter, file, ReportMode::Update, error);
    if (!file.IsOpen()) return {};
    if (file.RawHandle() >= 0) {
        EndExclusive(file);
        return {};
    }
    // The probe lost the file altogether; open it again for viewing,
    // without insisting on the shared lock.
    FileError reopen = file.OpenHandle(LockMode::Shared, false);
    if (!reopen || reopen.kind == FileError::Kind::InUse) return {};
    // A file marked open must have a handle: without one it is closed.
    file.Close();
    if (reopen.kind != error.kind || reopen.text != error.text) {
        FileInUseReport(prompter, file, ReportMode::Reference, reopen);
    }
    return reopen;
}

void EndExclusive(OpenFile& file) {
    file.StopWatchingWriters();
    // Back to the shared lock of viewing.  Should that fail, the file is
    // still open and readable, only held by no lock or still by the
    // exclusive one, which keeps other viewers out until it is closed.
    if (file.RawHandle() >= 0) static_cast<void>(file.Files().Lock(file.RawHandle(), LockMode::Shared));
}

}  // namespace soramit
