// The main window's line-range commands (行コピー, 行削除) and the simple
// editor.  Each takes the exclusive probe first; afterwards the file is
// taken back, or opened again after it was rewritten, and the page shown
// where it was.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>

#include "ui/common/app_state.h"

class QWidget;

namespace soramit {

class FileShower;
class PageView;

class RangeController final : public QObject {
    Q_OBJECT
public:
    // window is the main window: the parent of the dialogs, closed when a
    // rewritten file cannot be opened again.
    RangeController(AppState& app, PageView& page, FileShower& files, QWidget* window);

    void CommandLineCopy();
    void CommandLineDelete();
    void CommandEditor();

signals:
    // Lines were deleted and the file opened anew: line numbers shown for
    // it before no longer hold.
    void LinesDeleted();
    // Lines were copied to the clipboard.
    void LinesCopied();
    // The editor saved the file, which was opened anew.
    void FileEdited();

private:
    // The line-range window in the mode, with the steps around it.
    void RunLineRange(RangeDialogMode mode);

    AppState& app_;
    PageView& page_;
    FileShower& files_;
    QWidget* window_;
};

}  // namespace soramit
