// LogFile, the main window: menus, toolbar strip, ruler, the page text box
// with its scroll bar, and the status bar.
//
// The window turns events into calls of the core (page text, scroll banks,
// toolbar state) and shows what comes back.  Widgets carry the names the
// program has always used for them as object names; an indexed control or
// menu item gets its index after an underscore ("Menu_Disp_Nippon_2").
#pragma once

#include "core/convert/commands.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"
#include "core/page/scroll_banks.h"
#include "core/page/toolbar_state.h"

#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <map>
#include <string>

class QAction;
class QFrame;
class QMenu;
class QScrollBar;

namespace soramit {

class LogFile;
class LogFileRewriteHooks;

// The toolbar strip: one picture of twelve faces, a pressed frame drawn by
// inverting a rectangle, commands on release over the pressed face.
class ToolbarWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarWidget(LogFile* window);
    const ToolbarState& State() const { return state_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    LogFile* window_;
    ToolbarState state_;
};

// One of the two picture buttons inside the strip (simple editor, version).
class ImageButton final : public QLabel {
    Q_OBJECT
public:
    ImageButton(LogFile* window, int button, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ShowFace(bool pressed);
    LogFile* window_;
    int button_;
    bool held_ = false;
};

class LogFile final : public QMainWindow {
    Q_OBJECT
public:
    explicit LogFile(AppState& app, QWidget* parent = nullptr);
    ~LogFile() override;

    // Start: settings applied to the window, the file named on the command
    // line (empty: none) opened, the opening animation, the stored switches.
    void Start(const std::string& commandLinePath, bool animate = true);

    // ---- the page view -------------------------------------------------
    void RefreshPage();
    void ShowTopLine(std::int32_t t);
    std::int32_t LargestTopLine() const;
    // Top line that the scroll bar shows (its value, plus BankSize in bank 2).
    LineNumber TopLineFromScrollBar() const;
    // The line at the top of the page.
    LineNumber PageTop() const { return pageTop_; }
    void ScrollRangeForFile();
    // The caret tracker's and the auto scroll's ticks (tests call them).
    void Timer1Tick();
    void Timer2Tick();

    // ---- the open file -------------------------------------------------
    // Opens OpenFileName anew; on failure reports it and returns false.
    bool ReopenFile();
    void FileOpenedRefresh();
    void ResetWindow();
    bool FileOpen() const;

    // ---- commands ------------------------------------------------------
    void CommandClose();
    void CommandDelete();
    void CommandQuit();
    void CommandCopy();
    // The binary display and its hand-over (log_file_dump.cpp).
    void CommandBinaryDisplay();
    void CommandRestore();
    // After the binary display window closed: 1 opens the dump file it
    // wrote, 2 opens and prints it.
    void ActOnBinaryDisplayRequest();
    // The display code back to 標準 (check mark and DisplayCode).
    void ResetDisplayCode();

    // The rewrite commands of the 変換 menu (log_file_convert.cpp).
    void RewriteOpenFile(RewriteCommand command);
    void CommandJapaneseConversion();
    void CommandDeleteLineList();
    void ToggleToolbar();
    void ToggleRuler();
    void ToggleStatusBar();
    void ToggleLineNumbers();
    void ToggleOneByteNewline();
    void SetDisplayCode(int code);
    void ToggleAutoScroll();
    void ShowVersion();
    void ShowHelp(int choice);
    void RunToolbarCommand(ToolbarCommand command);

    // ---- toolbar helpers -------------------------------------------------
    void ShowFloatingText(int button);
    void HideFloatingText();
    void SetStatusDescription(const QString& text);
    QString CurrentDisplayCodeName() const;

    // ---- access for the other windows and for tests ------------------------
    AppState& App() { return app_; }
    QPlainTextEdit* Text1() const { return text1_; }
    QScrollBar* VScroll1() const { return vscroll1_; }
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    const ByteText& PageBytes() const { return page_; }
    QTimer* Timer1() { return &timer1_; }
    QTimer* Timer2() { return &timer2_; }
    // Pixels for a length in twips, through the screen's logical DPI.
    int Px(int twips) const;
    int Twips(int pixels) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The window's side of a rewrite session (log_file_convert.cpp).
    friend class LogFileRewriteHooks;
    // After the open file was opened anew (err: it failed): reports a
    // failure and leaves the window without a file, or shows the file.
    bool ShowReopened(const FileError& err);
    void BuildMenus();
    void BuildWidgets();
    QAction* AddAction(QMenu* menu, const char* name, const char* caption, const QKeySequence& key = {});
    QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption);
    QMenu* AddMenu(QMenu* parent, const char* name, const char* caption);
    void SetFileCommandsEnabled(bool enabled);
    void ApplySettingsToWindow();
    void RecomputeHeights();
    void LayOut();
    int TextBoxExtraPixels() const;
    void OnScrollValueChanged(int value);
    void ApplyScrollState(const ScrollState& s);
    bool HandleTextKey(QKeyEvent* e);
    void SaveSettingsAtExit();
    // The view switches, as their check marks say.
    bool ToolbarShown() const;
    bool RulerShown() const;
    bool StatusShown() const;
    QAction* DisplayCodeItem(int code) const;
    // Checks the item of code and no other display-code item.
    void CheckDisplayCode(int code);

    AppState& app_;
    ByteText page_;

    QWidget* client_ = nullptr;
    ToolbarWidget* toolbar_ = nullptr;
    ImageButton* image2_ = nullptr;  // simple editor
    ImageButton* image1_ = nullptr;  // version
    QLabel* label9_ = nullptr;       // ruler
    QFrame* line3_ = nullptr;
    QFrame* line5_ = nullptr;
    QPlainTextEdit* text1_ = nullptr;
    QScrollBar* vscroll1_ = nullptr;
    QWidget* picture1_ = nullptr;
    QLabel* label6_ = nullptr;
    QWidget* picture2_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* label4_ = nullptr;
    QLabel* label7_ = nullptr;
    QWidget* picture3_ = nullptr;
    QLabel* label8_ = nullptr;

    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;

    QTimer timer1_;
    QTimer timer2_;

    ScrollState scroll_;
    LineNumber pageTop_;
    bool inScrollHandler_ = false;
    std::int32_t lastShownLine_ = -1;
    std::int32_t lastShownColumn_ = -1;
    int lineHeightTwips_ = 0;
    int charWidthTwips_ = 0;
    int rulerHeightTwips_ = 0;
    int text1HeightTwips_ = 0;
    QString currentDisplayCodeName_;
    bool settingsSaved_ = false;
};

}  // namespace soramit
