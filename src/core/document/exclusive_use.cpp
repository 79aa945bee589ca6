#include "core/document/exclusive_use.h"

namespace soramit {

std::string InUseText(const std::string& openFileName, ReportMode mode) {
    return "「" + openFileName + "」は、他のアプリケーションで使用中のため" +
           (mode == ReportMode::Update ? "更新できません。" : "参照できません。");
}

void FileInUseReport(Prompter& prompter, const std::string& openFileName, ReportMode mode,
                     const FileError& error) {
    if (error.kind == FileError::Kind::InUse) {
        prompter.Message(InUseText(openFileName, mode), Icon::Exclamation, Buttons::Ok);
    } else {
        prompter.Message(error.text, Icon::None, Buttons::Ok);
    }
}

FileError ProbeExclusive(OpenFile& file) {
    return file.OpenHandle(LockMode::Exclusive, false);
}

void RecoverFromProbe(OpenFile& file, Prompter& prompter, const FileError& error) {
    FileInUseReport(prompter, file.OpenFileName(), ReportMode::Update, error);
    if (!file.IsOpen()) return;
    if (file.RawHandle() < 0) {
        // The probe lost the file altogether; open it again for viewing,
        // without insisting on the shared lock.
        file.OpenHandle(LockMode::Shared, false);
    } else {
        file.Files().Lock(file.RawHandle(), LockMode::Shared);
    }
}

void EndExclusive(OpenFile& file) {
    if (file.RawHandle() >= 0) file.Files().Lock(file.RawHandle(), LockMode::Shared);
}

}  // namespace soramit
