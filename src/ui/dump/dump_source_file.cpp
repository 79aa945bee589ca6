/*
 * Holds the size data of one file and writes dump files made from it. Load and Write both go
 * through Take, which reads the data once and keeps it; a failure keeps nothing, so the next call
 * tries again. Write settles the name first, then takes the data, then writes, and a failure at
 * any step returns no name.
 */
#include "ui/dump/dump_source_file.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/files/replace.h"
#include "ui/common/app_state.h"
#include "ui/common/wait_cursor.h"

#include <utility>

namespace soramit {

DumpSourceFile::DumpSourceFile(AppState& app, std::string name) : app_(app), name_(std::move(name)) {}

bool DumpSourceFile::Load() {
    if (!Take()) return false;
    // An empty file counts as taken but not as loaded: it has no page to show, yet Write does not
    // stop at it.
    if (source_.size == 0) {
        app_.prompter.Message(EmptyFileText, Icon::None, Buttons::Ok);
    } else {
        loaded_ = true;
    }
    return loaded_;
}

bool DumpSourceFile::Take() {
    if (taken_) return true;
    DumpSource source;
    if (FileError err = LoadDumpSource(app_.fs, name_, &source)) {
        FileInUseReport(app_.prompter, name_, ReportMode::Reference, err);
        return false;
    }
    source_ = source;
    taken_ = true;
    return true;
}

bool DumpFileWriter::NameAccepted(const std::string& typed) {
    switch (CheckOutputName(app_.fs, typed, file_.Name())) {
        // An empty name ends the command without a message, unlike the source's own name or a
        // directory.
        case OutputNameCheck::Empty: return false;
        case OutputNameCheck::SameAsSource: app_.prompter.Message(SameNameText, Icon::Stop, Buttons::Ok); return false;
        case OutputNameCheck::IsDirectory:
            app_.prompter.Message(DirectoryText(typed), Icon::Stop, Buttons::Ok);
            return false;
        case OutputNameCheck::Exists:
            return app_.prompter.Message(OverwriteQuestion(typed), Icon::Question, Buttons::YesNo) == Answer::Yes;
        case OutputNameCheck::Free: return true;
    }
    return false;
}

std::optional<std::string> DumpFileWriter::Write(DumpFileKind kind, int bytesPerLine, bool ask) {
    const std::string defaultName = DefaultOutputName(file_.Name(), DumpFileExtension(kind));
    std::string typed = defaultName;
    if (ask) {
        std::optional<std::string> answer =
            app_.prompter.Input(OutputNamePrompt(kind, file_.Name()), OutputNameTitle, defaultName);
        if (!answer) return std::nullopt;
        typed = *answer;
    }
    // The default name is checked as well, so even with ask false an existing file brings up the
    // overwrite question.
    if (!NameAccepted(typed)) return std::nullopt;
    if (!file_.Take()) return std::nullopt;

    WaitCursor hourglass;
    const FileError err = WriteDumpFile(app_.fs, file_.Source(), kind, bytesPerLine, typed);
    // The hourglass ends before any report, so the message does not come up under a wait cursor.
    hourglass.End();
    if (err) {
        // The file is written whole or not at all: nothing is handed over and
        // the window stays as it was.
        FileInUseReport(app_.prompter, file_.Name(), ReportMode::Reference, err);
        return std::nullopt;
    }
    return typed;
}

}  // namespace soramit
