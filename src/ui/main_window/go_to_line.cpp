#include "ui/main_window/go_to_line.h"

#include "ui/common/app_state.h"
#include "ui/dialogs/go_to_line_dialog.h"
#include "ui/main_window/index_watch.h"
#include "ui/main_window/page_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <optional>

namespace soramit {

GoToLine::GoToLine(AppState& app, PageView& page, IndexWatch& index, QWidget* window)
    : QObject(window), app_(app), page_(page), index_(index), window_(window) {}

void GoToLine::CommandGoToLine() {
    if (!app_.FileOpen()) return;
    const GoToLineDialog::Index index{[this] { return app_.file.LineCount(); },
                                      [this] { return app_.file.IndexComplete(); },
                                      [this] { return index_.WaitForWholeFile(); }};
    std::optional<LineNumber> chosen;
    {
        GoToLineDialog dialog(app_, index, page_.CurrentLine(), window_);
        dialog.exec();
        chosen = dialog.Result();
    }
    // The wait for the index may have ended with the file closed.
    if (chosen && app_.FileOpen()) ShowLine(*chosen);
}

void GoToLine::ShowLine(LineNumber n) {
    // The line was taken against every line indexed so far; the page learns
    // of them on the index watch's next tick, so it is told now.
    index_.Update();
    page_.ShowTopLine(n);
    const int row = n - page_.TopLine();
    QPlainTextEdit* text = page_.PageText();
    const QTextBlock block = text->document()->findBlockByNumber(row);
    if (block.isValid()) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(block.position());
        text->setTextCursor(cursor);
    }
    page_.FocusText();
    // The line and the column fields follow the caret at once; showing the
    // page put the top line in the line field, behind the tracker's back.
    page_.Caret().Forget();
    page_.Caret().Tick();
}

}  // namespace soramit
