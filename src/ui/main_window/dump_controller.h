// The main window's binary display commands: the DumpWindow, what it asks
// for when it closes (its dump file shown, and printed), and restoring a
// binary display file.
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace soramit {

struct AppState;
struct DumpOutcome;
class FileShower;
class PageView;

class DumpController final : public QObject {
    Q_OBJECT
public:
    // window is the main window, the parent of the DumpWindow.
    // printItem is the File menu's print item, for a dump file to be printed.
    DumpController(AppState& app, QAction* printItem, PageView& page, FileShower& files, QWidget* window);

    void CommandBinaryDisplay();
    // After a binary display window closed: opens the dump file it wrote,
    // and prints it, when it asked for that.
    void ActOn(const DumpOutcome& outcome);
    void CommandRestore();

private:
    AppState& app_;
    QAction* printItem_;
    PageView& page_;
    FileShower& files_;
    QWidget* window_;
};

}  // namespace soramit
