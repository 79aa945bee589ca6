// The main window's print command: the print window, and the commands
// locked while it prints (those that would close, delete, rewrite or reopen
// the open file).
#pragma once

#include <QObject>

#include <vector>

class QAction;
class QWidget;

namespace soramit {

struct AppState;
class PageView;
class PrintWindow;

class PrintController final : public QObject {
    Q_OBJECT
public:
    // window is the main window, the parent of the print window.
    // locked are the items locked while the print window prints.
    PrintController(AppState& app, std::vector<QAction*> locked, PageView& page, QWidget* window);

    void CommandPrint();
    bool Printing() const;
    // The print window, made when first used.
    PrintWindow* FindPrintWindow() const { return printWindow_; }
    // Hides the print window unless it prints (the file closed or replaced).
    void ClosePrintWindow();
    // The main window closes: the print window too (a print that runs
    // stops before its next line).
    void CloseForExit();

private:
    void LockFileCommands(bool printing);

    AppState& app_;
    const std::vector<QAction*> locked_;
    PageView& page_;
    QWidget* window_;
    PrintWindow* printWindow_ = nullptr;
    std::vector<QAction*> lockedWhilePrinting_;
};

}  // namespace soramit
