// The main window's side of the rewrite commands: confirmation, display
// code, the exclusive probe, the hourglass, the completion box, reopening and
// the page position.  The bytes are rewritten by the core
// (RewriteOpenFileBytes), which leaves the file as it was on any failure.
#include "ui/main_window/log_file.h"

#include "core/convert/delete_entries.h"
#include "ui/dialogs/line_sea.h"
#include "core/files/replace.h"
#include "core/document/exclusive_use.h"
#include "core/convert/line_range.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace soramit {

void LogFile::CommandJapaneseConversion() {
    HideFloatingText();
    if (!FileOpen()) return;
    if (app_.file.DisplayCode() == DisplayCode::Standard) {
        app_.prompter.Message(JapaneseNeedsCode, Icon::Stop, Buttons::Ok);
        return;
    }
    RewriteOpenFile(RewriteCommand::Japanese);
}

void LogFile::RewriteOpenFile(RewriteCommand command) {
    HideFloatingText();
    if (!FileOpen()) return;
    const RewriteRules rules = RulesFor(command);
    OpenFile& file = app_.file;
    const std::string name = file.OpenFileName();

    const std::string confirmation = ConfirmationText(command, name, app_.settings.WrapBytes, file.DisplayCode());
    if (app_.prompter.Message(confirmation, Icon::None, Buttons::OkCancel) != Answer::Ok) return;

    const int codeBefore = DisplayCodeNumber(file.DisplayCode());
    if (rules.code == CodeHandling::ResetBefore) ResetDisplayCode();
    if (rules.code == CodeHandling::ResetAfter && DisplayCodeItem(codeBefore) != nullptr) {
        DisplayCodeItem(codeBefore)->setChecked(false);
    }

    std::vector<DeleteEntry> entries;
    if (rules.probeFirst) {
        if (FileError err = ProbeExclusive(file)) {
            RecoverFromProbe(file, app_.prompter, err);
            return;
        }
        if (FileError err = ReadDeleteEntries(app_.fs, app_.settingsPath, app_.settings.DeleteEntryCount, &entries)) {
            RecoverFromProbe(file, app_.prompter, err);
            return;
        }
    }

    const std::int32_t topLine = pageTop_.Value();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto transform = MakeTransform(command, app_.settings.WrapBytes, std::move(entries));
    const FileError err =
        RewriteOpenFileBytes(file, command, *transform, app_.settings.NoBackup == TrueValue);
    QApplication::restoreOverrideCursor();

    if (err) {
        // Nothing was replaced: the file is still open and shown as it was.
        if (rules.probeFirst) {
            RecoverFromProbe(file, app_.prompter, err);
        } else {
            FileInUseReport(app_.prompter, name, ReportMode::Update, err);
        }
        if (rules.code == CodeHandling::ResetAfter) CheckDisplayCode(DisplayCodeNumber(file.DisplayCode()));
        return;
    }

    if (rules.code == CodeHandling::ResetAfter) ResetDisplayCode();
    app_.prompter.Message(CompletionText(name), rules.informationIcon ? Icon::Information : Icon::None, Buttons::Ok);

    // Show the rewritten file.
    timer2_.stop();
    file.Close();
    if (!ReopenFile()) {
        // The file was replaced but cannot be opened again: nothing shown can
        // be trusted any more, so the program ends after the message.
        close();
        return;
    }
    RefreshPage();
    if (rules.page != PageRule::FirstPage && topLine > 1) {
        // The page comes back at the same line, within what the file now has.
        const std::int32_t largest = std::max(1, file.LineCount() - (app_.settings.RowsPerPage - 1));
        const int before = vscroll1_->value();
        ShowTopLine(std::min(topLine, largest));
        // A value the scroll bar already had does not move the page by itself.
        if (vscroll1_->value() == before) OnScrollValueChanged(before);
    }
}

void LogFile::CommandDeleteLineList() {
    HideFloatingText();
    LineSea dialog(app_, this);
    dialog.exec();
}

}  // namespace soramit
