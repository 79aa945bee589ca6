// The main window's commands on the view: copy, the display attributes, the
// display code's page and status text, the automatic scroll, help and
// version.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>

#include "ui/common/display_code_model.h"

class QWidget;

namespace soramit {

struct AppState;
class PageView;
class StatusPanel;

class ViewController final : public QObject {
    Q_OBJECT
public:
    // window is the main window, the parent of the dialogs.
    ViewController(AppState& app, PageView& page, StatusPanel& status, QWidget* window);

    void CommandCopy();
    void CommandAttributes();
    void ToggleAutoScroll();
    void ShowVersion();
    void ShowHelp(int choice);
    // The page and the status bar after the display code changed.
    void ShowDisplayCode(DisplayCodeModel::Change change);

signals:
    // The page's rows or font changed: the window takes its new height.
    void HeightsChanged();

private:
    AppState& app_;
    PageView& page_;
    StatusPanel& status_;
    QWidget* window_;
};

}  // namespace soramit
