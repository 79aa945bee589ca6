// Every match of the last search's text on the page, marked in a light
// colour of the palette under the text: the selected match stands out by the
// selection, the others by the mark.  A search (the search dialog, F3, F4,
// the result list) sets the text and the case rule marked; the marks are
// found anew whenever the page is read (it scrolled, or showed another
// file).  An empty search text marks nothing; a search text set without a
// search (コピー's) is marked once a search runs with it.
#pragma once

#include <QColor>
#include <QObject>

#include "ui/dialogs/search_page.h"

#include <string>
#include <vector>

namespace soramit {

struct AppState;
class ByteText;
class PageView;

// The matches of searchText on the page as the search finds them, line by
// line: at character boundaries of each line (never from the second byte
// of a double-byte character), without the search text's trailing blanks,
// with letter case folded when fold is set.  Matches do not overlap.
std::vector<PageMatch> MatchesOnPage(const ByteText& page, const std::string& searchText, bool fold);

// The mark's colours on a page of the palette colours back and text: the
// first of yellow, cyan and lime that is neither, and black text over it
// when the page's own text colour is a light one.
struct MarkColours {
    QColor background;
    QColor foreground;
};
MarkColours MarkColoursFor(int backColor, int textColor);

class MatchMarks final : public QObject {
    Q_OBJECT
public:
    MatchMarks(const AppState& app, PageView& page, QObject* parent);

    // A search ran: its text and case rule are marked from now on.
    void SearchRan();
    // The marks anew on the page read.
    void Show();

private:
    const AppState& app_;
    PageView& page_;
    std::string text_;
    bool fold_ = false;
};

}  // namespace soramit
