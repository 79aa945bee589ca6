// Where the page view stands in the open file, and how its keys and its
// scroll bar move it.
//
// The page shows `rows` lines from its top line, and the caret sits on one of
// its rows: the current line is the top line plus the caret's row.  The
// navigator keeps the scroll bar's range and value as well (scroll_range.h:
// the value is the top line); the window shows them, hands every change of
// the scroll bar's value back, and does what a key step says.
#pragma once

#include "core/files/positions.h"
#include "core/page/scroll_range.h"

#include <cstdint>
#include <optional>

namespace soramit {

// The keys of the page text box as the navigator sees them.
enum class PageKey {
    Up,
    Down,
    Caret,  // left, right, shift, control, C and G: the text box handles them
    Other,  // page keys and typing
};

struct KeyStep {
    enum class Kind {
        TextBox,         // the text box handles the key as usual
        Nothing,         // the key is swallowed
        Scroll,          // the scroll bar takes scrollValue
        FocusScrollBar,  // the key goes to the scroll bar from now on
    };
    Kind kind = Kind::TextBox;
    std::int32_t scrollValue = 0;
    // After Scroll: the caret goes to the start of the last row.
    bool caretToLastRow = false;
};

class PageNavigator {
public:
    // A newly opened file of `lines` lines shown `rows` at a time: top line
    // 1, the caret on the first row, the scroll bar of ScrollRangeForFile.
    void Open(std::int32_t lines, int rows);

    LineNumber TopLine() const { return topLine_; }
    // The top line plus the caret's row (the row after a final line end
    // stands for the line after the last, as far as a line number goes).
    LineNumber CurrentLine() const;
    const ScrollState& Scroll() const { return scroll_; }
    int Rows() const { return rows_; }
    // The lines the page knows of: the count it was opened with.
    std::int32_t Lines() const { return lines_; }

    // The page shows `rows` rows from now on: the scroll bar's range for
    // them.  The top line stays unless the new range ends before it; then
    // it is the range's end.
    void SetRows(int rows);

    // The caret moved to row (0 for the page's first row).
    void SetCaretRow(int row) { caretRow_ = row; }

    // The scroll bar's value became value (kept within its range): it is the
    // new top line.  Returns what the scroll bar holds afterwards.
    const ScrollState& OnScrollValue(std::int32_t value);
    // Top line t for the page, at least 1 and at most the last page's top
    // line; returns the scroll value that shows it, which the window gives
    // the scroll bar.
    std::int32_t ShowTopLine(LineNumber t);
    // The largest top line the scroll bar allows: the last page's.
    LineNumber LargestTopLine() const { return LineNumber(scroll_.maximum); }

    // What a key does on the page.
    KeyStep Key(PageKey key) const;
    // One step of the automatic scroll: the next scroll value downwards (or
    // upwards), nothing when the scroll bar is at its end.
    std::optional<std::int32_t> AutoScrollValue(bool down) const;

private:
    std::int32_t lines_ = 0;
    int rows_ = 1;
    LineNumber topLine_;
    int caretRow_ = 0;
    ScrollState scroll_;
};

}  // namespace soramit
