/*
 * Colours the matches of the last search on the page shown, as extra selections laid over the
 * text, which itself stays unchanged. SearchRan copies the search text and case setting, and Show
 * works from those copies, so later edits to the search settings have no effect until SearchRan is
 * called again. Matches are found as bytes, kept as characters and at last turned into widget
 * positions. Show reads the page afresh, so it has to run again after the page's text changes.
 */
#include "ui/main_window/match_marks.h"

#include "core/search/search.h"
#include "core/text/shift_jis.h"
#include "ui/common/app_state.h"
#include "ui/common/byte_text.h"
#include "ui/common/palette.h"
#include "ui/main_window/page_view.h"

#include <QList>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdint>

namespace soramit {

namespace {

// The matches in one line of the page, bytes [from, to) of it.
void MatchesInLine(const ByteText& page, std::string& bytes, std::size_t from, std::size_t to, const std::string& text,
                   bool fold, std::vector<PageMatch>& matches) {
    auto* line = reinterpret_cast<std::uint8_t*>(bytes.data());
    // Folding in place keeps the length, so offsets found in the folded bytes also hold for the
    // page.
    if (fold) FoldCase(line + from, to - from);
    std::size_t at = from;
    while (at < to) {
        const std::optional<std::size_t> found = FindAtCharacterBoundary(line + at, to - at, text);
        if (!found) return;
        // The offset found counts from at, not from the start of the page: at 4 and found 3 give
        // byte 7.
        const std::size_t start = at + *found;
        const int first = page.CharacterOfByte(static_cast<int>(start));
        const int end = page.CharacterOfByte(static_cast<int>(start + text.size()));
        // The length is a difference of character positions, not text.size(), as a double-byte
        // character takes two bytes. Matches do not overlap: "aa" in "aaaa" is found at 0 and 2.
        matches.push_back({first, end - first});
        // On from the match's end, a character at a time, so that the next
        // search starts at a character boundary.
        at = start;
        while (at < start + text.size()) at += IsLeadByte(line[at]) && at + 1 < to ? 2 : 1;
    }
}

bool IsLight(int colour) {
    const QRgb rgb = PaletteColour(colour).rgb();
    return rgb == palette::Silver || rgb == palette::Lime || rgb == palette::Cyan || rgb == palette::Yellow ||
           rgb == palette::White;
}

}  // namespace

std::vector<PageMatch> MatchesOnPage(const ByteText& page, const std::string& searchText, bool fold) {
    std::vector<PageMatch> matches;
    // The text is folded as the lines will be, or the two could not match. An empty text gives no
    // matches.
    const std::string text = PreparedSearchText(searchText, fold);
    if (text.empty()) return matches;
    // A copy, because MatchesInLine folds case in the bytes it is given.
    std::string bytes = page.Bytes();
    std::size_t from = 0;
    // CR and LF are never a byte of a double-byte character: each line of the
    // page starts at a character boundary, as each line the search reads.
    while (from < bytes.size()) {
        // Without a further line end, find_first_of gives npos and the minimum makes it the page's
        // end. In "ab" CR LF "cd" the lines are bytes 0 to 2, an empty one at 3, and 4 to 6.
        const std::size_t end = std::min(bytes.find_first_of("\r\n", from), bytes.size());
        MatchesInLine(page, bytes, from, end, text, fold, matches);
        from = end + 1;
    }
    return matches;
}

// Takes the first of yellow, cyan and lime that is neither page colour; two colours can rule out
// only two of the three. Yellow on cyan gives lime. Light text turns black, as it would be hard to
// read on a light mark.
MarkColours MarkColoursFor(int backColor, int textColor) {
    const QColor back = PaletteColour(backColor);
    const QColor text = PaletteColour(textColor);
    QColor mark = QColor::fromRgb(palette::Yellow);
    for (QRgb light : {palette::Yellow, palette::Cyan, palette::Lime}) {
        if (back.rgb() != light && text.rgb() != light) {
            mark = QColor::fromRgb(light);
            break;
        }
    }
    return {mark, IsLight(textColor) ? QColor::fromRgb(palette::Black) : text};
}

MatchMarks::MatchMarks(const AppState& app, PageView& page, QObject* parent)
    : QObject(parent), app_(app), page_(page) {}

void MatchMarks::SearchRan() {
    text_ = app_.search.SearchText;
    fold_ = app_.search.MatchCase != 1;
    Show();
}

void MatchMarks::Show() {
    QPlainTextEdit* text = page_.PageText();
    QList<QTextEdit::ExtraSelection> marks;
    if (app_.FileOpen() && !text_.empty()) {
        const ByteText& bytes = page_.PageBytes();
        const MarkColours colours = MarkColoursFor(app_.settings.BackColor, app_.settings.TextColor);
        QTextCharFormat format;
        format.setBackground(colours.background);
        format.setForeground(colours.foreground);
        // Qt counts the final paragraph separator too, so the last valid cursor position is one
        // less: "abc" counts 4 and ends at 3.
        const int last = text->document()->characterCount() - 1;
        for (const PageMatch& m : MatchesOnPage(bytes, text_, fold_)) {
            QTextCursor cursor(text->document());
            cursor.setPosition(std::min(bytes.WidgetOfCharacter(m.start), last));
            cursor.setPosition(std::min(bytes.WidgetOfCharacter(m.start + m.length), last), QTextCursor::KeepAnchor);
            marks.push_back({cursor, format});
        }
    }
    // Replaces the whole earlier set, so an empty list removes the marks when no file is open or
    // nothing was searched for.
    text->setExtraSelections(marks);
}

}  // namespace soramit
