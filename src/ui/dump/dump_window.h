// Dump, the binary display window: the file open in the main window as a
// hexadecimal dump, one page at a time, and the commands that write the
// dump file, the binary display file and the extended binary file.
//
// The page text comes from the core (PageText) and the files are written by
// it (WriteDumpFile); the window asks the questions, keeps the page and the
// layout, and hands the main window what it asked for as its Outcome, read
// after the window closed.  The layout options live in ViewState, so they
// hold for the whole run.  Widgets carry the names
// the program has always used; an indexed control gets "_N" ("Line1_2").
#pragma once

#include "core/dump/dump_files.h"
#include "core/dump/dump_format.h"
#include "ui/common/app_state.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QResizeEvent;
class QScrollBar;
class QWidget;

namespace soramit {

// What the binary display window asks of the main window when it closes.
struct DumpOutcome {
    DumpRequest request = DumpRequest::None;
    // The dump file it wrote, for OpenDumpFile and OpenAndPrint.
    std::string dumpFileName;
};

class Dump : public QDialog {
    Q_OBJECT

public:
    // Shows app.file.OpenFileName: takes its size once, forms the block
    // count and renders page 1 under the layout kept in app.view.  An empty
    // file, a file that cannot be shown and a failed first page are
    // reported here; the window then stays open and empty.
    explicit Dump(AppState& app, QWidget* parent = nullptr);

    // The page text as the text box shows it: decoded as everywhere else,
    // except that a byte of the character column without a character of its
    // own (0xA0) shows a half-width placeholder ("¿") rather than the
    // double-width one, so that it keeps to its one column.
    static QString ShownText(const std::string& pageBytes);

    // ---- commands (the menu items call these) ----------------------------
    void NextPage();                             // M_Page_Ap
    void PreviousPage();                         // M_Page_Bp
    void SetBytesPerLine(int bytes);             // M_O_16, M_O_32
    void SetBytesPerPage(int bytes);             // M_O_256, M_O_512
    void SaveDump();                             // M_16_Save
    void CreateAndDisplay(DumpRequest request);  // M_16_disp, M_16_pr
    void CreateBinaryFile();                     // M_16_By
    void CreateExtendedFile();                   // M_16_Kaku
    void CloseWindow();                          // M_16_End

    // What the window asks for; no request unless it was closed by one of
    // the two create-and-display commands.
    const DumpOutcome& Outcome() const { return outcome_; }

    // ---- access for tests ----------------------------------------------
    QPlainTextEdit* DumpText() const { return dumpText_; }
    QScrollBar* PageScrollBar() const { return pageScrollBar_; }
    std::int32_t CurrentPage() const { return currentPage_; }
    const DumpLayout& Layout() const { return layout_; }
    // Pixels for a length in twips, through the screen's logical DPI.
    int Px(int twips) const;

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildMenus();
    void BuildControls();
    void BuildFrameLines();
    void Load();
    // The option's state, check marks, window size and font; no rendering.
    void ApplyLineOption(int bytes);
    void ApplyPageOption(int bytes);
    void SizeWindow(int widthTwips, int heightTwips, double textPoints);
    void ShowPageCount();
    void OnScrollValueChanged(int value);
    // The current page into Text1; a failed read is reported and leaves the
    // text box empty, the page and the commands as they were.
    void Render();
    // Asks for the name (unless ask is false), checks it and writes kind's
    // file.  Returns the name written, or nothing when the command ended
    // without writing.
    std::optional<std::string> WriteFile(DumpFileKind kind, bool ask);
    void LayOut();

    AppState& app_;
    std::string fileToDump_;
    DumpSource source_;
    bool sourceTaken_ = false;  // the size was taken (it may be 0)
    bool loaded_ = false;       // and it is not 0: pages can be shown
    DumpLayout layout_;
    int groupsPerLine_ = 0;  // 0 until the line option is first applied
    bool applying_ = false;  // an option command is setting the scroll bar up
    std::int32_t currentPage_ = 1;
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
    QScrollBar* pageScrollBar_ = nullptr;
    // The strip above the page: the page shown, the page's size, the count.
    struct Strip {
        QLabel* pageNumber = nullptr;
        QLabel* pageSize = nullptr;
        QLabel* pageCount = nullptr;
    } strip_;
    QPlainTextEdit* dumpText_ = nullptr;
};

}  // namespace soramit
