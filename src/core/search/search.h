// The search routines: a piece of text found line by line in the open
// file, downward or upward from a cursor line.
//
// Every tested line is read through the line source in its display form,
// one line at a time, so the file is never held whole.  A match starts only
// at a character boundary: the second byte of a double-byte character never
// starts one.  With case folded, only the single-byte letters a–z count as
// their capitals; no byte of a double-byte character changes.
#pragma once

#include "core/document/line_source.h"
#include "core/files/positions.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace soramit {

// What the search dialog, the search-again commands and the result list
// share for the whole run.
struct SearchState {
    // The text to find, as bytes.  The routines rewrite it to the text they
    // compared: without trailing blanks, in capitals when case is folded.
    std::string SearchText;
    // 1: letter case counts; any other value: case is folded.
    int MatchCase = 1;
    // 0 nothing found; > 0 the 1-based character position of the match in
    // the found line; -1 called with an empty text, or the dialog closed by
    // its 終了 button.
    int SearchResult = 0;
};

// Upper-cases the single-byte letters a–z of bytes[0, n) in place, taking a
// lead byte and the byte after it as one character that stays as it is.
void FoldCase(std::uint8_t* bytes, std::size_t n);

// The text as the routines compare it: trailing single-byte blanks removed
// (leading ones kept), in capitals when fold is set.
std::string PreparedSearchText(std::string_view text, bool fold);

// A prepared search text and the rule it is compared by.  Find looks in one
// line of any length; when the matcher folds case the line is compared as
// FoldCase would leave it, without being copied.
class LineMatcher {
public:
    // text must already be prepared (PreparedSearchText) and not be empty.
    LineMatcher(std::string text, bool fold);

    // The 0-based byte offset of the first match in line[0, n) that starts
    // at a character boundary, or none.
    std::optional<std::size_t> Find(const std::uint8_t* line, std::size_t n) const;
    // The same, as the 1-based character position of the match (0: none).
    int FindCharacter(const std::uint8_t* line, std::size_t n) const;

    const std::string& Text() const { return text_; }
    bool Folds() const { return fold_; }

private:
    std::optional<std::size_t> FindExact(const std::uint8_t* line, std::size_t n) const;

    std::string text_;
    bool fold_;
};

// The 0-based byte offset of the first exact match of needle in hay at a
// character boundary counted from hay's start, or none.  The page's own
// search (on the page text) uses it too.
std::optional<std::size_t> FindAtCharacterBoundary(const std::uint8_t* hay, std::size_t n, std::string_view needle);

// How many characters the first n bytes of text hold (a lead byte and the
// byte after it are one).
std::size_t CharacterCount(const std::uint8_t* text, std::size_t n);

// Searches from line *cursor downward (SearchDown) or upward (SearchUp),
// reading each line through lines.  On return *cursor is the found line, or
// LineCount + 1 (down) or 0 (up) when nothing was found, and
// state.SearchResult and state.SearchText are as described above.  An empty
// SearchText gives SearchResult -1 and leaves the cursor.
void SearchDown(LineSource& lines, SearchState& state, LineNumber* cursor);
void SearchUp(LineSource& lines, SearchState& state, LineNumber* cursor);

// The lines of the result list: every indexed line that holds the search
// text, in file order, at most `cap` of them.
struct CollectedResults {
    std::vector<LineNumber> ResultLines;
    // Each entry is the line as the reader delivered it, line end included.
    std::vector<std::string> Entries;
    // True when a match beyond the cap was found (and not listed).
    bool Overflowed = false;
};

inline constexpr int ResultListCap = 700;

// Collects the result list by running SearchDown from line 1 to the end.
CollectedResults CollectResults(LineSource& lines, SearchState& state, int cap = ResultListCap);

}  // namespace soramit
