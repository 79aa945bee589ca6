// The page view of the main window: the ruler (PageRuler), the page text box Text1 and
// its scroll bar VScroll1, the caret tracker (Timer1) and the automatic
// scroll (Timer2).
//
// The view owns the page's position — its top line and the current line,
// the caret's — through the page navigator of the core: keys and scroll bar
// changes go to the navigator, and the view shows what it says.  Its widgets
// are children of the window's client area; the view only looks after them.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QString>
#include <QTimer>

#include "core/page/page_navigator.h"
#include "ui/common/byte_text.h"
#include "ui/main_window/page_ruler.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QEvent;
class QKeyEvent;
class QPlainTextEdit;
class QScrollBar;
class QWidget;

namespace soramit {

struct AppState;

class PageView final : public QObject {
    Q_OBJECT
public:
    // The widgets go into area, the window's client area.
    PageView(AppState& app, QWidget* area);

    // ---- layout ----------------------------------------------------------
    // The page font and colours, the ruler font, and the heights and widths
    // they give, from the settings (and the face the attribute dialog chose).
    void ApplySettings();
    // The rows per page of the settings, for the file shown: the scroll
    // bar's range for them.
    void ApplyRows();
    int LineHeightTwips() const { return lineHeightTwips_; }
    // The text box: its rows and its horizontal scroll bar (twips), plus its
    // frame and margins (pixels).
    int TextHeightTwips() const;
    int TextExtraPixels() const;
    int RulerHeightTwips() const { return rulerHeightTwips_; }
    void SetRulerShown(bool shown);
    // Lays the ruler (when shown) and the text box out from topTwips, across
    // width pixels; returns the pixel line under the text box.
    int LayOut(int width, int topTwips, bool rulerShown);

    // ---- the page ------------------------------------------------------
    // A file was opened: the page at its first line.
    void ShowNewFile();
    // No file: the page empty and disabled.
    void Clear();
    void SetEnabled(bool enabled);
    // Reads the page at the top line anew.
    void Refresh();
    // The page again at the top line that the scroll bar stands for (after a
    // change of the way the page is shown).
    void RefreshAtScrollBar();
    // The page from top line t, with the scroll bar at the value for it.
    void ShowTopLine(LineNumber t);
    LineNumber TopLine() const { return nav_.TopLine(); }
    LineNumber CurrentLine() const { return nav_.CurrentLine(); }
    LineNumber LargestTopLine() const { return nav_.LargestTopLine(); }
    int ScrollValue() const;

    // The selection of the text box: its bytes and its text.
    struct Selection {
        std::string bytes;
        QString text;
    };
    std::optional<Selection> TakeSelection();
    void FocusText();

    // ---- the timers ----------------------------------------------------
    // The caret tracker: the line and column shown, the ruler's marker, and
    // the text box disabled while `covered` says it is covered.
    void CaretTick();
    void AutoScrollTick();
    void SetCoveredWhen(std::function<bool()> covered) { covered_ = std::move(covered); }
    QTimer* CaretTimer() { return &caretTimer_; }
    QTimer* AutoScrollTimer() { return &autoScrollTimer_; }
    void ToggleAutoScroll();

    // ---- access for the window and for tests ---------------------------
    QPlainTextEdit* PageText() const { return pageText_; }
    QScrollBar* ScrollBar() const { return scrollBar_; }
    const ByteText& PageBytes() const { return page_; }

signals:
    // What the status bar shows as the line and the column.
    void LineShown(std::int32_t line);
    void LineCleared();
    void ColumnShown(int column);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    int Px(int twips) const;
    int Twips(int pixels) const;
    void BuildText();
    void OnScrollValueChanged(int value);
    void ApplyScrollState(const ScrollState& s);
    bool HandleKey(QKeyEvent* e);
    // Puts the ruler's scale under the text's columns and its marker under
    // the caret.
    void AlignRuler();

    AppState& app_;
    QWidget* area_;
    PageNavigator nav_;
    ByteText page_;

    PageRuler ruler_;
    QPlainTextEdit* pageText_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QTimer caretTimer_;
    QTimer autoScrollTimer_;
    std::function<bool()> covered_;

    bool inScrollHandler_ = false;
    std::int32_t lastShownLine_ = -1;  // a line number's value
    int lastShownColumn_ = -1;
    int lineHeightTwips_ = 0;
    int rulerHeightTwips_ = 0;
};

}  // namespace soramit
