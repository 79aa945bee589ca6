#include "core/convert/rewrite_session.h"

#include "core/convert/rewrite.h"
#include "core/document/exclusive_use.h"

#include <algorithm>

namespace soramit {

RewriteSession::RewriteSession(OpenFile& file, RewriteCommand command, Prompter& reports, RewriteOptions options)
    : file_(file), command_(command), rules_(RulesFor(command)), reports_(reports), options_(std::move(options)) {}

const char* RewriteSession::Refusal(RewriteCommand command, DisplayCode code) {
    return command == RewriteCommand::Japanese && code == DisplayCode::Standard ? JapaneseNeedsCode : nullptr;
}

RewriteOutcome RewriteSession::Run(RewriteHooks& hooks) {
    // Nothing, not even the display code, changes for a file in use.
    std::vector<DeleteEntry> entries;
    if (const FileError err = Probe(&entries)) return Recover(err);

    const DisplayCode codeBefore = file_.DisplayCode();
    if (rules_.code == CodeHandling::ResetBefore) {
        file_.SetDisplayCode(DisplayCode::Standard);
        hooks.DisplayCodeReset();
    }
    if (rules_.code == CodeHandling::ResetAfter) hooks.DisplayCodeUnmarked(codeBefore);

    if (const FileError err = RewriteBytes(entries, hooks)) {
        // Nothing was replaced: the file is still open and shown as it was.
        const RewriteOutcome outcome = Recover(err);
        if (rules_.code == CodeHandling::ResetAfter) hooks.DisplayCodeMarked(file_.DisplayCode());
        return outcome;
    }

    if (rules_.code == CodeHandling::ResetAfter) {
        file_.SetDisplayCode(DisplayCode::Standard);
        hooks.DisplayCodeReset();
    }
    hooks.Completed(rules_);
    if (!options_.reopen) return RewriteOutcome::Done;
    return Reopen(hooks);
}

// The exclusive probe, and the delete-line entries read under it.  Returns
// the error of a failed step (not yet reported).
FileError RewriteSession::Probe(std::vector<DeleteEntry>* entries) {
    if (FileError err = ProbeExclusive(file_)) return err;
    if (command_ == RewriteCommand::DeleteLines && options_.readEntries) return options_.readEntries(entries);
    return {};
}

// Reports a failure after the probe and takes the file back for viewing.
RewriteOutcome RewriteSession::Recover(const FileError& err) {
    if (RecoverFromProbe(file_, reports_, err)) return RewriteOutcome::FileLost;
    return RewriteOutcome::Failed;
}

FileError RewriteSession::RewriteBytes(const std::vector<DeleteEntry>& entries, RewriteHooks& hooks) {
    hooks.Busy(true);
    const auto transform = MakeTransform(command_, options_.wrapBytes, entries);
    FileError err = RewriteOpenFileBytes(file_, command_, *transform, options_.noBackup, options_.beforeReplace);
    hooks.Busy(false);
    return err;
}

RewriteOutcome RewriteSession::Reopen(RewriteHooks& hooks) {
    hooks.Closing();
    file_.Close();
    hooks.Busy(true);
    const FileError err = file_.ReopenFile();
    hooks.Busy(false);
    // The file was replaced; when it cannot be opened again nothing shown
    // can be trusted any more.
    if (!hooks.Reopened(err)) return RewriteOutcome::ReopenFailed;
    hooks.ShowPage(PageTopAfter());
    return RewriteOutcome::Done;
}

std::optional<LineNumber> RewriteSession::PageTopAfter() const {
    if (rules_.page == PageRule::FirstPage || options_.pageTop <= LineNumber(1)) return std::nullopt;
    // The page comes back at the same line, within what the file now has.
    const LineNumber largest(std::max(1, file_.LineCount() - (options_.rowsPerPage - 1)));
    return std::min(options_.pageTop, largest);
}

FileError RewriteSession::WriteTo(WorkFile& out) {
    if (rules_.code == CodeHandling::ResetBefore) file_.SetDisplayCode(DisplayCode::Standard);
    std::vector<DeleteEntry> entries;
    if (command_ == RewriteCommand::DeleteLines && options_.readEntries) {
        if (FileError err = options_.readEntries(&entries)) return err;
    }
    const auto transform = MakeTransform(command_, options_.wrapBytes, entries);
    return RunRewritePass(file_, rules_.firstLine, *transform, out);
}

}  // namespace soramit
