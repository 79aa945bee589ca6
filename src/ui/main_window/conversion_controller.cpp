// The main window's side of the rewrite commands: the confirmation, the
// hourglass, the check marks, the completion box and the page.  The steps
// themselves (display code, probe, work file, pass, replacement, reopening,
// page position) are the core's RewriteSession, which leaves the file as it
// was on any failure.
#include "ui/main_window/conversion_controller.h"

#include "core/convert/delete_entries.h"
#include "core/convert/rewrite_session.h"
#include "core/convert/utf8_export.h"
#include "core/text/ascii.h"
#include "ui/common/app_state.h"
#include "ui/common/utf8.h"
#include "ui/common/wait_cursor.h"
#include "ui/dialogs/delete_entries_dialog.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/main_window/file_controller.h"
#include "ui/main_window/page_view.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <optional>

namespace soramit {

namespace {

// What the window shows around the steps of a rewrite session.
class WindowRewriteHooks final : public RewriteHooks {
public:
    WindowRewriteHooks(AppState& app, PageView& page, FileShower& files) : app_(app), page_(page), files_(files) {}

    // The marks follow the display-code model.
    void DisplayCodeReset() override { app_.displayCode.Reset(); }
    void DisplayCodeUnmarked(DisplayCode) override { app_.displayCode.Unmark(); }
    void DisplayCodeMarked(DisplayCode) override { app_.displayCode.Mark(); }
    void Busy(bool busy) override {
        if (busy) {
            hourglass_.emplace();
        } else {
            hourglass_.reset();
        }
    }
    void Completed(const RewriteRules& rules) override {
        app_.prompter.Message(CompletionText(app_.file.ShownName()),
                              rules.informationIcon ? Icon::Information : Icon::None, Buttons::Ok);
    }
    void Closing() override { page_.AutoScroll().Timer()->stop(); }
    bool Reopened(const FileError& err) override { return files_.ShowReopened(err); }
    void ShowPage(std::optional<LineNumber> top) override {
        page_.Refresh();
        if (top) page_.ShowTopLine(*top);
    }

private:
    AppState& app_;
    PageView& page_;
    FileShower& files_;
    // The hourglass while the session works.
    std::optional<WaitCursor> hourglass_;
};

// The caption of the file chooser that names the UTF-8 copy.
constexpr const char* Utf8CopyCaption = "UTF-8で書き出し";

// The report of bytes without a character, asking whether to write U+FFFD
// for them.
std::string Utf8ReplaceQuestion(const std::string& name, const Utf8ExportReport& report) {
    const Unmapped& u = report.first;
    char bytes[16];
    if (u.count == 2) {
        std::snprintf(bytes, sizeof bytes, "0x%02X 0x%02X", u.bytes[0], u.bytes[1]);
    } else {
        std::snprintf(bytes, sizeof bytes, "0x%02X", u.bytes[0]);
    }
    return "「" + UpperCaseName(name) + "」には、文字にならないバイトが" + std::to_string(report.unmappedCount) +
           "か所あります。\n最初は" + std::to_string(u.line) + "行目の" + std::to_string(u.column) + "バイト目（" +
           bytes + "）です。\n\nそれぞれをU+FFFDに置き換えて書き出しますか？";
}

}  // namespace

ConversionController::ConversionController(AppState& app, PageView& page, FileShower& files, QWidget* window)
    : app_(app), page_(page), files_(files), window_(window) {}

void ConversionController::CommandJapaneseConversion() {
    if (!app_.FileOpen() || app_.RefuseChangeOfStandardInput()) return;
    if (const char* refusal = RewriteSession::Refusal(RewriteCommand::Japanese, app_.file.DisplayCode())) {
        app_.prompter.Message(refusal, Icon::Stop, Buttons::Ok);
        return;
    }
    RewriteOpenFile(RewriteCommand::Japanese);
}

void ConversionController::RewriteOpenFile(RewriteCommand command) {
    if (!app_.FileOpen() || app_.RefuseChangeOfStandardInput()) return;
    const std::string confirmation =
        ConfirmationText(command, app_.file.ShownName(), app_.settings.WrapBytes, app_.file.DisplayCode());
    if (app_.prompter.Message(confirmation, Icon::None, Buttons::OkCancel) != Answer::Ok) return;

    RewriteOptions options;
    options.wrapBytes = app_.settings.WrapBytes;
    options.noBackup = app_.settings.NoBackup == TrueValue;
    options.readEntries = [this](std::vector<DeleteEntry>* entries) {
        return ReadDeleteEntries(app_.fs, app_.settingsPath, app_.settings.DeleteEntryCount, entries);
    };
    options.pageTop = page_.TopLine();
    options.rowsPerPage = app_.settings.RowsPerPage;
    // The page goes back where it was: the file's lines are found whole.
    const WholeIndexScope whole(app_.file);
    RewriteSession session(app_.file, command, app_.prompter, std::move(options));
    WindowRewriteHooks hooks(app_, page_, files_);
    switch (session.Run(hooks)) {
        case RewriteOutcome::FileLost:
            // The probe could not take the file back: no file is shown.
            files_.CommandClose();
            break;
        case RewriteOutcome::ReopenFailed:
            // The file was replaced but cannot be opened again: the program
            // ends after the message.
            window_->close();
            break;
        case RewriteOutcome::Failed:
        case RewriteOutcome::Done: break;
    }
}

void ConversionController::CommandUtf8Copy() {
    if (!app_.FileOpen()) return;
    Utf8ExportOptions options;
    options.spoolFolder = QFile::encodeName(QDir::tempPath()).toStdString();
    {
        // Read through first: nothing is written before the user knows.
        const WaitCursor hourglass;
        options.unmapped = UnmappedBytes::Replace;
        Utf8ExportReport report;
        if (FileError err = ExportUtf8(app_.file, options, nullptr, &report)) {
            app_.prompter.Message(err.text, Icon::Stop, Buttons::Ok);
            return;
        }
        if (report.unmappedCount > 0 && app_.prompter.Message(Utf8ReplaceQuestion(app_.file.OpenFileName(), report),
                                                              Icon::Exclamation, Buttons::YesNo) != Answer::Yes) {
            return;
        }
        // Without any, a copy that meets one (the file changed meanwhile) stops.
        if (report.unmappedCount == 0) options.unmapped = UnmappedBytes::Stop;
    }
    FileChooser chooser(
        app_, ChooserMode::SaveAs, [](const std::string&) { return false; }, window_);
    chooser.setWindowTitle(Q(Utf8CopyCaption));
    chooser.WriteCopyWith([this, &options](const std::string& path) {
        const WaitCursor hourglass;
        return WriteUtf8Copy(app_.file, path, options);
    });
    chooser.Run();
}

void ConversionController::CommandDeleteLineList() {
    DeleteEntriesDialog dialog(app_, window_);
    dialog.exec();
}

}  // namespace soramit
