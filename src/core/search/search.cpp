#include "core/search/search.h"

#include "core/search/block_search.h"
#include "core/search/candidate_filter.h"

#include "core/text/line_buffer.h"
#include "core/text/shift_jis.h"

#include <algorithm>
#include <cstring>

namespace soramit {

namespace {

using search_detail::MatchesAt;
using search_detail::StartsCharacter;
using search_detail::Upper;
#if defined(__SSE2__)
using search_detail::FilterForm;
#endif
#if defined(SORAMIT_SEARCH_AVX2)
using search_detail::Block32;
using search_detail::HasAvx2;
#endif

// Hands the candidates of one block to check, lowest first: bit k of mask
// set means position at + k passed the filter.  True with *found set at the
// first that check accepts.
template <typename Check>
inline bool TakeCandidates(unsigned mask, std::size_t at, Check& check, std::size_t* found) {
    while (mask != 0) {
        const std::size_t pos = at + static_cast<std::size_t>(__builtin_ctz(mask));
        if (check(pos)) {
            *found = pos;
            return true;
        }
        mask &= mask - 1;
    }
    return false;
}

#if defined(__SSE2__)
// Filters the start positions from at to lastStart sixteen at a time, the
// last block ending at lastStart and overlapping the one before (the
// positions already looked at masked out); false when none matched.  Needs
// at least sixteen positions in all.
template <bool Fold, typename Check>
inline bool Scan16(const std::uint8_t* hay, std::size_t at, std::size_t lastStart, std::size_t m, std::uint8_t first,
                   std::uint8_t last, Check& check, std::size_t* found) {
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(first));
    const __m128i lasts = _mm_set1_epi8(static_cast<char>(last));
    const auto block = [&](std::size_t i) {
        const __m128i a = FilterForm<Fold>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i)));
        const __m128i b = FilterForm<Fold>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1)));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, lasts))));
    };
    std::size_t i = at;
    for (; i + 16 <= lastStart + 1; i += 16) {
        const unsigned mask = block(i);
        if (mask != 0 && TakeCandidates(mask, i, check, found)) return true;
    }
    if (i > lastStart) return false;
    const std::size_t j = lastStart + 1 - 16;
    const unsigned mask = block(j) & ~((1U << (i - j)) - 1U);
    return mask != 0 && TakeCandidates(mask, j, check, found);
}
#endif

#if defined(SORAMIT_SEARCH_AVX2)
// Scan16 thirty-two positions at a time, on processors that have AVX2.
// Needs at least thirty-two positions in all.
template <bool Fold, typename Check>
__attribute__((target("avx2"))) bool Scan32(const std::uint8_t* hay, std::size_t at, std::size_t lastStart,
                                            std::size_t m, std::uint8_t first, std::uint8_t last, Check& check,
                                            std::size_t* found) {
    const __m256i firsts = _mm256_set1_epi8(static_cast<char>(first));
    const __m256i lasts = _mm256_set1_epi8(static_cast<char>(last));
    std::size_t i = at;
    for (; i + 32 <= lastStart + 1; i += 32) {
        const unsigned mask = Block32<Fold>(hay, i, m, firsts, lasts);
        if (mask != 0 && TakeCandidates(mask, i, check, found)) return true;
    }
    if (i > lastStart) return false;
    const std::size_t j = lastStart + 1 - 32;
    const unsigned mask = Block32<Fold>(hay, j, m, firsts, lasts) & ~((1U << (i - j)) - 1U);
    return mask != 0 && TakeCandidates(mask, j, check, found);
}
#endif

// The first match of needle[0, m) in hay[0, n) at a character boundary.
// Candidates come from the filter above (a block of positions at a time
// where the processor allows, one at a time for the rest); each is then
// checked for a character start and compared whole.
template <bool Fold>
std::optional<std::size_t> FindFirst(const std::uint8_t* hay, std::size_t n, const std::uint8_t* needle,
                                     std::size_t m) {
    if (m == 0 || m > n) return std::nullopt;
    const std::size_t lastStart = n - m;
    const std::uint8_t first = Fold ? Upper(needle[0]) : needle[0];
    const std::uint8_t last = Fold ? Upper(needle[m - 1]) : needle[m - 1];
    std::size_t known = 0;  // a character start at or before every candidate still to come
    const auto check = [&](std::size_t pos) {
        if (!StartsCharacter(hay, known, pos)) {
            known = pos + 1;  // pos is a second byte: its character ends there
            return false;
        }
        known = pos;
        return MatchesAt<Fold>(hay, pos, needle, m);
    };
    const std::size_t positions = lastStart + 1;
    std::size_t found = 0;
#if defined(SORAMIT_SEARCH_AVX2)
    if (positions >= 32 && HasAvx2()) {
        if (Scan32<Fold>(hay, 0, lastStart, m, first, last, check, &found)) return found;
        return std::nullopt;
    }
#endif
#if defined(__SSE2__)
    if (positions >= 16) {
        if (Scan16<Fold>(hay, 0, lastStart, m, first, last, check, &found)) return found;
        return std::nullopt;
    }
#endif
    for (std::size_t i = 0; i < positions; ++i) {
        const std::uint8_t a = Fold ? Upper(hay[i]) : hay[i];
        const std::uint8_t b = Fold ? Upper(hay[i + m - 1]) : hay[i + m - 1];
        if (a == first && b == last && check(i)) return i;
    }
    return std::nullopt;
}

}  // namespace

void FoldCase(std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (IsLeadByte(bytes[i])) {
            ++i;
        } else {
            bytes[i] = Upper(bytes[i]);
        }
    }
}

std::string PreparedSearchText(std::string_view text, bool fold) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    std::string out(text.substr(0, end));
    if (fold) FoldCase(reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
}

std::size_t CharacterCount(const std::uint8_t* text, std::size_t n) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n; ++chars) i += IsLeadByte(text[i]) ? 2 : 1;
    return chars;
}

std::optional<std::size_t> FindAtCharacterBoundary(const std::uint8_t* hay, std::size_t n, std::string_view needle) {
    return FindFirst<false>(hay, n, reinterpret_cast<const std::uint8_t*>(needle.data()), needle.size());
}

LineMatcher::LineMatcher(std::string text, bool fold) : text_(std::move(text)), fold_(fold) {}

std::optional<std::size_t> LineMatcher::FindExact(const std::uint8_t* line, std::size_t n) const {
    return FindAtCharacterBoundary(line, n, text_);
}

std::optional<std::size_t> LineMatcher::Find(const std::uint8_t* line, std::size_t n) const {
    if (!fold_) return FindExact(line, n);
    // The line is compared as its folded copy would be, without making one.
    return FindFirst<true>(line, n, reinterpret_cast<const std::uint8_t*>(text_.data()), text_.size());
}

int LineMatcher::FindCharacter(const std::uint8_t* line, std::size_t n) const {
    const std::optional<std::size_t> at = Find(line, n);
    return at ? static_cast<int>(CharacterCount(line, *at)) + 1 : 0;
}

namespace {

// The line a search stopped on, as the reader delivered it: valid until the
// next read of the line source.
struct FoundLine {
    const std::uint8_t* data = nullptr;
    int length = 0;
};

// Lines from *cursor on in steps of step (1 or -1), read one at a time,
// until one holds a match or the cursor leaves lines 1 to count.
void SearchLineByLine(LineSource& lines, const LineMatcher& matcher, SearchState& state, LineNumber* cursor, int step,
                      FoundLine* found) {
    const std::int32_t count = lines.LineCount();
    while (cursor->Value() >= 1 && cursor->Value() <= count) {
        const std::optional<LineView> line = lines.ReadLine(*cursor);
        if (line) {
            const int at = matcher.FindCharacter(line->data(), static_cast<std::size_t>(line->length));
            if (at > 0) {
                state.SearchResult = at;
                if (found != nullptr) *found = {line->data(), line->length};
                return;
            }
        }
        *cursor += step;
    }
    if (cursor->Value() < 1) *cursor = LineNumber(0);
}

// Visits the lines from first to last that hold a match, in file order, with
// the block search over the source's bytes; visit(line, found) returns false
// to stop.  Each line found is checked against the index: where the two
// disagree (the file changed under it), the line to go on from one line at a
// time is returned.
template <typename Visit>
std::optional<LineNumber> VisitInBlocks(LineSource& lines, BlockSearch& search, LineNumber first, LineNumber last,
                                        Visit&& visit) {
    const auto read = [&lines](FilePosition pos, void* buf, std::size_t n, std::size_t* got) {
        return lines.ReadAt(pos, buf, n, got);
    };
    LineNumber checked = first;  // the lines before it are done
    std::optional<LineNumber> disagree;
    // A failed read ends the search as the lines it leaves unread would.
    static_cast<void>(search.Run(read, lines.LineStart(first), lines.LineStart(last + 1), first.Value(), true,
                                 [&](const FoundInBlock& f) {
                                     const LineNumber n(static_cast<std::int32_t>(f.line));
                                     if (f.line > last.Value() || lines.LineStart(n) != f.start) {
                                         disagree = checked;
                                         return false;
                                     }
                                     checked = n + 1;
                                     return visit(n, f);
                                 }));
    return disagree;
}

// The 1-based character position of a block search's match.
int CharacterOf(const FoundInBlock& f) { return static_cast<int>(CharacterCount(f.bytes, f.at)) + 1; }

// Lines of the downward search read in blocks, up to the first that holds
// a match.
void SearchDownInBlocks(LineSource& lines, std::uint8_t lineEnd, const LineMatcher& matcher, SearchState& state,
                        LineNumber* cursor) {
    const LineNumber last(lines.LineCount());
    BlockSearch search(matcher, lineEnd);
    const std::optional<LineNumber> disagree =
        VisitInBlocks(lines, search, *cursor, last, [&](LineNumber n, const FoundInBlock& f) {
            state.SearchResult = CharacterOf(f);
            *cursor = n;
            return false;
        });
    if (disagree) {
        *cursor = *disagree;
        SearchLineByLine(lines, matcher, state, cursor, 1, nullptr);
    } else if (state.SearchResult == 0) {
        *cursor = last + 1;
    }
}

// How many lines the upward search reads in blocks at a time, from the
// cursor back.
constexpr std::int32_t UpwardLines = 8192;

// The upward search in blocks: each run of lines scanned forward, its last
// match the one nearest the cursor.
void SearchUpInBlocks(LineSource& lines, std::uint8_t lineEnd, const LineMatcher& matcher, SearchState& state,
                      LineNumber* cursor) {
    LineNumber last = std::min(*cursor, LineNumber(lines.LineCount()));
    BlockSearch search(matcher, lineEnd);
    while (last.Value() >= 1) {
        const LineNumber first(std::max(last.Value() - UpwardLines + 1, 1));
        const std::optional<LineNumber> disagree =
            VisitInBlocks(lines, search, first, last, [&](LineNumber n, const FoundInBlock& f) {
                state.SearchResult = CharacterOf(f);
                *cursor = n;
                return true;
            });
        if (disagree) {
            *cursor = last;
            state.SearchResult = 0;
            SearchLineByLine(lines, matcher, state, cursor, -1, nullptr);
            return;
        }
        if (state.SearchResult > 0) return;
        last = first - 1;
    }
    *cursor = LineNumber(0);
}

// The search text prepared as the routines compare it; false when nothing
// is to be searched (state and cursor then set as the routines leave them).
bool Prepare(LineSource& lines, SearchState& state, LineNumber* cursor, int step) {
    if (state.SearchText.empty()) {
        state.SearchResult = -1;
        return false;
    }
    state.SearchResult = 0;
    const bool fold = state.MatchCase != 1;
    state.SearchText = PreparedSearchText(state.SearchText, fold);
    if (state.SearchText.empty()) {
        // Only blanks: nothing can match; the cursor runs off the file.
        *cursor = step > 0 ? LineNumber(lines.LineCount() + 1) : LineNumber(0);
        return false;
    }
    return true;
}

// SearchDown (step 1) and SearchUp (step -1): in blocks of the file's bytes
// when the lines are read as the file holds them, else line by line.
void Search(LineSource& lines, SearchState& state, LineNumber* cursor, int step) {
    if (!Prepare(lines, state, cursor, step)) return;
    const LineMatcher matcher(state.SearchText, state.MatchCase != 1);
    const std::optional<std::uint8_t> lineEnd = lines.StoredLineEnd();
    const std::int32_t count = lines.LineCount();
    if (!lineEnd || cursor->Value() < 1 || cursor->Value() > count) {
        SearchLineByLine(lines, matcher, state, cursor, step, nullptr);
    } else if (step > 0) {
        SearchDownInBlocks(lines, *lineEnd, matcher, state, cursor);
    } else {
        SearchUpInBlocks(lines, *lineEnd, matcher, state, cursor);
    }
}

// CollectResults one line at a time, from line `from` on.
void CollectLineByLine(LineSource& lines, SearchState& state, int cap, LineNumber from, CollectedResults* list) {
    const LineMatcher matcher(state.SearchText, state.MatchCase != 1);
    LineNumber cursor = from;
    while (cursor.Value() <= lines.LineCount()) {
        FoundLine found;
        state.SearchResult = 0;
        SearchLineByLine(lines, matcher, state, &cursor, 1, &found);
        if (state.SearchResult <= 0) break;
        if (static_cast<int>(list->ResultLines.size()) >= cap) {
            list->Overflowed = true;
            break;
        }
        list->ResultLines.push_back(cursor);
        list->Entries.emplace_back(reinterpret_cast<const char*>(found.data), static_cast<std::size_t>(found.length));
        ++cursor;
    }
}

}  // namespace

void SearchDown(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, 1); }

void SearchUp(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, -1); }

CollectedResults CollectResults(LineSource& lines, SearchState& state, int cap) {
    CollectedResults list;
    LineNumber cursor(1);
    if (!Prepare(lines, state, &cursor, 1)) return list;
    const std::optional<std::uint8_t> lineEnd = lines.StoredLineEnd();
    if (!lineEnd || lines.LineCount() < 1) {
        CollectLineByLine(lines, state, cap, cursor, &list);
        return list;
    }
    const LineMatcher matcher(state.SearchText, state.MatchCase != 1);
    BlockSearch search(matcher, *lineEnd);
    const std::optional<LineNumber> disagree =
        VisitInBlocks(lines, search, cursor, LineNumber(lines.LineCount()), [&](LineNumber n, const FoundInBlock& f) {
            state.SearchResult = CharacterOf(f);
            if (static_cast<int>(list.ResultLines.size()) >= cap) {
                list.Overflowed = true;
                return false;
            }
            list.ResultLines.push_back(n);
            list.Entries.emplace_back(reinterpret_cast<const char*>(f.bytes), f.length);
            return true;
        });
    if (disagree) {
        CollectLineByLine(lines, state, cap, *disagree, &list);
    } else if (!list.Overflowed && (list.ResultLines.empty() || list.ResultLines.back().Value() != lines.LineCount())) {
        // As the searches one after the other leave it: none after the last
        // match, unless the last line was that match.
        state.SearchResult = 0;
    }
    return list;
}

}  // namespace soramit
