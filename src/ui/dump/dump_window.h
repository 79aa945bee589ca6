// DumpWindow, the binary display window (object name "Dump"): the file open
// in the main window as a hexadecimal dump, one page at a time, and the
// commands that write the dump file, the binary display file and the
// extended binary file.
//
// The window is made of parts: the file shown (DumpSourceFile), its writers
// (DumpFileWriter) and the page part (DumpPages: the strip, the scroll bar
// and the text box).  The window holds the menus and the layout options,
// sizes itself for them, and hands the main window what it asked for as its
// Outcome, read after the window closed.  The layout options live in
// ViewState, so they hold for the whole run.  Widgets carry the names the
// program has always used; an indexed control gets "_N" ("Line1_2").
#pragma once

#include "core/dump/dump_files.h"
#include "core/dump/dump_format.h"
#include "ui/common/app_state.h"
#include "ui/dump/dump_source_file.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>

class QAction;
class QKeyEvent;
class QMenuBar;
class QPlainTextEdit;
class QResizeEvent;
class QScrollBar;
class QWidget;

namespace soramit {

class DumpPages;

// What the binary display window asks of the main window when it closes.
struct DumpOutcome {
    DumpRequest request = DumpRequest::None;
    // The dump file it wrote, for OpenDumpFile and OpenAndPrint.
    std::string dumpFileName;
};

class DumpWindow : public QDialog {
    Q_OBJECT

public:
    // Shows app.file.OpenFileName: takes its size once, forms the block
    // count and renders page 1 under the layout kept in app.view.  An empty
    // file, a file that cannot be shown and a failed first page are
    // reported here; the window then stays open and empty.
    explicit DumpWindow(AppState& app, QWidget* parent = nullptr);
    ~DumpWindow() override;

    // The page text as the text box shows it (DumpShownText).
    static QString ShownText(const std::string& pageBytes);

    // What the window asks for; no request unless it was closed by one of
    // the two create-and-display commands.
    const DumpOutcome& Outcome() const { return outcome_; }

    // ---- access for tests ----------------------------------------------
    QPlainTextEdit* DumpText() const;
    QScrollBar* PageScrollBar() const;
    std::int32_t CurrentPage() const;
    const DumpLayout& Layout() const { return layout_; }
    // Pixels for a length in twips, through the screen's logical DPI.
    int Px(int twips) const;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // ---- commands (the menu items call these) ----------------------------
    void SetBytesPerLine(int bytes);             // M_O_16, M_O_32
    void SetBytesPerPage(int bytes);             // M_O_256, M_O_512
    void WriteFile(DumpFileKind kind);           // M_16_Save, M_16_By, M_16_Kaku
    void CreateAndDisplay(DumpRequest request);  // M_16_disp, M_16_pr
    void CloseWindow();                          // M_16_End

    void BuildMenus();
    void Load();
    // The option's state, check marks, window size and font; no rendering.
    void ApplyLineOption(int bytes);
    void ApplyPageOption(int bytes);
    void SizeWindow(int widthTwips, int heightTwips, double textPoints);
    void LayOut();

    AppState& app_;
    DumpSourceFile file_;
    DumpFileWriter writer_;
    DumpLayout layout_;
    DumpOutcome outcome_;

    QMenuBar* menuBar_ = nullptr;
    // The ｵﾌﾟｼｮﾝ menu's layout items, checked as the layout is.
    struct LayoutItems {
        QAction* perLine16 = nullptr;
        QAction* perLine32 = nullptr;
        QAction* perPage256 = nullptr;
        QAction* perPage512 = nullptr;
    } layoutItems_;
    QWidget* client_ = nullptr;
    DumpPages* pages_ = nullptr;
};

}  // namespace soramit
