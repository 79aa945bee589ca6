// Go to a line (行移動, Ctrl+J): the go-to-line dialog, then the page from
// the line chosen, the caret at the start of that line and the status bar's
// line showing it.
#pragma once

#include <QObject>

#include "core/files/positions.h"

class QWidget;

namespace soramit {

struct AppState;
class IndexWatch;
class PageView;

class GoToLine final : public QObject {
    Q_OBJECT
public:
    // window is the main window, the dialog's parent.
    GoToLine(AppState& app, PageView& page, IndexWatch& index, QWidget* window);

    void CommandGoToLine();
    // The page from line n, as far as the scroll bar allows (the last page
    // ends with the file's last line), the caret at the start of line n.
    void ShowLine(LineNumber n);

private:
    AppState& app_;
    PageView& page_;
    IndexWatch& index_;
    QWidget* window_;
};

}  // namespace soramit
