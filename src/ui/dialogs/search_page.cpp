/*
 * Turns the search state and the page's contents into a page move and a selection: RunSearch finds
 * a line, ShowFoundLine brings it to the configured row, and SelectMatchOnLine then marks the text
 * there. The page is moved before the match is looked up, because byte positions are asked of the
 * page as it stands at that moment. The top-line rules are plain arithmetic and touch no window.
 */
#include "ui/dialogs/search_page.h"

#include "ui/common/app_state.h"
#include "ui/common/wait_cursor.h"

#include <algorithm>
#include <cstdint>

namespace soramit {

LineNumber TopLineForSearchDown(LineNumber f, int p, int r, std::int32_t count) {
    std::int32_t t = f.Value() - p + 1;
    // The raise to 1 has to come last: a file shorter than a page makes this limit negative or
    // zero, as 10 lines on a 20-row page give 10 - 19 = -9.
    t = std::min(t, count - (r - 1));
    return LineNumber(std::max(t, 1));
}

std::optional<LineNumber> TopLineForSearchUp(LineNumber f, int p, LineNumber largest) {
    const LineNumber t(std::max(f.Value() - p + 1, 1));
    if (t > largest) return std::nullopt;
    return t;
}

LineNumber TopLineForResult(LineNumber f, int p, int r, std::int32_t count) {
    std::int32_t line = f.Value();
    if (count > r - 1) {
        line = std::min(line, count - (r - 1));
    } else {
        line = 1;
    }
    // With f = 100, p = 5, r = 20 and count = 100, line was lowered to 81 and t is 77; that page
    // ends at 96, so t then moves to 81.
    std::int32_t t = std::max(line - p + 1, 1);
    // The found line stays on the page, whatever row it then takes.
    if (f.Value() > t + r - 1) t = f.Value() - r + 1;
    return LineNumber(t);
}

std::optional<PageMatch> FindInPage(const ByteText& page, int fromByte, const std::string& text, bool fold) {
    const std::string& bytes = page.Bytes();
    if (text.empty() || fromByte < 0 || fromByte >= static_cast<int>(bytes.size())) return std::nullopt;
    std::string hay = bytes.substr(static_cast<std::size_t>(fromByte));
    auto* data = reinterpret_cast<std::uint8_t*>(hay.data());
    if (fold) FoldCase(data, hay.size());
    const std::optional<std::size_t> at = FindAtCharacterBoundary(data, hay.size(), text);
    if (!at) return std::nullopt;
    // The match offset counts from the start of the copy, so fromByte is added back before the
    // conversion to a character.
    const int start = page.CharacterOfByte(fromByte + static_cast<int>(*at));
    const auto length =
        static_cast<int>(CharacterCount(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return PageMatch{start, length};
}

void SelectMatchOnLine(SearchPage& page, const SearchState& search, LineNumber f) {
    const std::optional<int> from = page.PageByteOfLine(f);
    if (!from) return;
    const bool fold = search.MatchCase != 1;
    // The text is folded by the same flag as the page, or the two could not match.
    const std::string text = PreparedSearchText(search.SearchText, fold);
    if (const std::optional<PageMatch> m = FindInPage(page.PageText(), *from, text, fold)) {
        page.Select(m->start, m->length);
    }
}

std::string QuotedSearchText(const SearchState& search) { return ByteText(search.SearchText).Text().toStdString(); }

std::optional<LineNumber> RunSearch(SearchPage& page, SearchState& search, LineNumber from, bool down) {
    LineNumber cursor = from;
    WaitCursor busy;
    if (down) {
        SearchDown(page.Lines(), search, &cursor);
    } else {
        SearchUp(page.Lines(), search, &cursor);
    }
    busy.End();
    if (search.SearchResult <= 0) return std::nullopt;
    return cursor;
}

void ShowFoundLine(SearchPage& page, AppState& app, LineNumber f, bool down) {
    const int p = app.settings.ResultRow;
    if (down) {
        page.ShowTopLine(TopLineForSearchDown(f, p, app.settings.RowsPerPage, page.LineCount()));
    } else if (const std::optional<LineNumber> t = TopLineForSearchUp(f, p, page.LargestTopLine())) {
        page.ShowTopLine(*t);
    }
    // This runs even when the upward rule left the page unmoved, as the line may already be
    // showing.
    SelectMatchOnLine(page, app.search, f);
}

}  // namespace soramit
