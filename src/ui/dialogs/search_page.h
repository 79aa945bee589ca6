// What the search dialog, the search-again commands and the result list need
// of the main window's page, and the rules by which they move it to a found
// line and select the match there.
#pragma once

#include "core/document/line_source.h"
#include "core/files/positions.h"
#include "core/search/search.h"
#include "ui/common/byte_text.h"

#include <cstdint>
#include <optional>
#include <string>

namespace soramit {

struct AppState;

// The main window's side of a search.  The main window implements it; the
// search windows see the page only through it.
class SearchPage {
public:
    virtual ~SearchPage() = default;

    // The open file's lines, read as the page reads them.
    virtual LineSource& Lines() = 0;
    virtual std::int32_t LineCount() const = 0;
    // The number in the current-line field: where searches start from.
    virtual LineNumber CurrentLine() const = 0;
    // The top line actually shown, and the largest the scroll bar allows.
    virtual LineNumber TopLine() const = 0;
    virtual LineNumber LargestTopLine() const = 0;
    // Shows the page from top line t (the current-line field follows).
    virtual void ShowTopLine(LineNumber t) = 0;
    // The page text as its bytes and characters.
    virtual const ByteText& PageText() const = 0;
    // Where the text of line n starts in the page's bytes (after its number,
    // when numbers are shown); none when the line is not on the page.
    virtual std::optional<int> PageByteOfLine(LineNumber n) const = 0;
    // The character just after the page's selection (or the caret).
    virtual int SelectionEnd() const = 0;
    // Selects `length` characters of the page from character `start`.
    virtual void Select(int start, int length) = 0;
    // A file is open: the page text box takes the focus on request.
    virtual bool PageEnabled() const = 0;
    // Enables the page text box and gives it the focus.
    virtual void FocusPage() = 0;
    virtual bool Minimized() const = 0;
    // The search dialog's "一覧作成": the result list collected afresh.
    virtual void OpenResultList() = 0;
    // The search text was set anew (the search-again commands follow it).
    virtual void SearchTextChanged() = 0;
};

// ---- the top-line rules -----------------------------------------------
// A found line f shown at row p of a page of r rows in a file of `count`
// lines.

// Search down: f − p + 1, lowered to the last full page, raised to 1.
LineNumber TopLineForSearchDown(LineNumber f, int p, int r, std::int32_t count);
// Search up: f − p + 1 raised to 1; none (the page stays) when that is
// beyond the largest top line the scroll bar allows.
std::optional<LineNumber> TopLineForSearchUp(LineNumber f, int p, LineNumber largest);
// The result list: the found line first lowered to the last full page (1
// when the file is not longer than a page), then p − 1 subtracted, raised
// to 1; when the found line would then lie below the page, the page ends
// with it.
LineNumber TopLineForResult(LineNumber f, int p, int r, std::int32_t count);

// ---- the match on the page ---------------------------------------------

struct PageMatch {
    int start = 0;   // 0-based character of the page
    int length = 0;  // characters
};

// The first match of text in the page at or after byte `fromByte` (a
// character boundary), at a character boundary, compared with letter case
// folded when fold is set.
std::optional<PageMatch> FindInPage(const ByteText& page, int fromByte, const std::string& text, bool fold);

// Selects the search text on line f of the page, with the case rule the
// search used; leaves the selection alone when f is not on the page or the
// text is not on it.
void SelectMatchOnLine(SearchPage& page, const SearchState& search, LineNumber f);

// The search text as messages quote it.
std::string QuotedSearchText(const SearchState& search);

// Runs SearchDown (down) or SearchUp from line `from` under the hourglass;
// the found line, or none.
std::optional<LineNumber> RunSearch(SearchPage& page, SearchState& search, LineNumber from, bool down);

// Moves the page to the found line f by the rule of the direction and
// selects the match.
void ShowFoundLine(SearchPage& page, AppState& app, LineNumber f, bool down);

}  // namespace soramit
