// The page view of the main window: its widgets (PageWidgets: the ruler, the
// page text box Text1 and its scroll bar VScroll1), the caret tracker
// (CaretTracker, Timer1), the automatic scroll (AutoScroller, Timer2) and the
// keys and wheel over the text (PageKeys).
//
// The view owns the page's position — its top line and the current line,
// the caret's — through the page navigator of the core: keys and scroll bar
// changes go to the navigator, and the view shows what it says.  Its widgets
// are children of the window's client area; the view only looks after them.
#pragma once

// Qt's headers come first: moc reads the standard <compare> only after them.
#include <QObject>
#include <QString>

#include "core/page/page_navigator.h"
#include "ui/common/byte_text.h"
#include "ui/main_window/auto_scroller.h"
#include "ui/main_window/caret_tracker.h"
#include "ui/main_window/page_keys.h"
#include "ui/main_window/page_widgets.h"

#include <cstdint>
#include <optional>
#include <string>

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

    // The rows per page of the settings, for the file shown: the scroll
    // bar's range for them.
    void ApplyRows();

    // ---- the page ------------------------------------------------------
    // A file was opened: the page at its first line.
    void ShowNewFile();
    // The index of the file shown has grown past `before` lines: the scroll
    // bar's range for the lines now known, the page where it was, and read
    // anew when it showed the end of what was known.
    void ShowMoreLines(std::int32_t before);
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
    // The lines the page knows of, which may be fewer than the index has
    // found while it is built behind the page.
    std::int32_t KnownLines() const { return nav_.Lines(); }
    int ScrollValue() const;

    // The selection of the text box: its bytes and its text.
    struct Selection {
        std::string bytes;
        QString text;
    };
    std::optional<Selection> TakeSelection();
    void FocusText();
    // The text box takes the focus, and the automatic scroll starts or stops.
    void ToggleAutoScroll();

    // ---- the parts -----------------------------------------------------
    // The fonts, heights and layout of the ruler, the text and the bar.
    PageWidgets& Widgets() { return widgets_; }
    const PageWidgets& Widgets() const { return widgets_; }
    CaretTracker& Caret() { return caret_; }
    AutoScroller& AutoScroll() { return autoScroll_; }
    QPlainTextEdit* PageText() const { return widgets_.Text(); }
    QScrollBar* ScrollBar() const { return widgets_.ScrollBar(); }
    const ByteText& PageBytes() const { return page_; }

signals:
    // What the status bar shows as the line and the column.
    void LineShown(std::int32_t line);
    void LineCleared();
    void ColumnShown(int column);
    // The page text was read anew, or emptied.
    void PageRead();

private:
    QString Utf8SourceText(int from, int to);
    void OnScrollValueChanged(int value);
    void ApplyScrollState(const ScrollState& s);

    AppState& app_;
    PageNavigator nav_;
    ByteText page_;
    PageWidgets widgets_;
    CaretTracker caret_;
    AutoScroller autoScroll_;
    PageKeys keys_;
    bool inScrollHandler_ = false;
};

}  // namespace soramit
