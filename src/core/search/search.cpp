#include "core/search/search.h"

#include "core/text/line_buffer.h"
#include "core/text/shift_jis.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define SORAMIT_SEARCH_AVX2 1
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace soramit {

namespace {

constexpr std::uint8_t Upper(std::uint8_t b) {
    return b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 'a' + 'A') : b;
}

// Whether hay[pos] starts a character, given that hay[known] (known ≤ pos)
// does.  The bytes just before pos that could be lead bytes are counted
// back to the first one that cannot (a single-byte character or a second
// byte: either way a character starts after it) or to `known`; from there
// they pair up as lead and second bytes, so pos starts a character when
// their number is even.  In Shift-JIS text such a run is short, so the check
// looks at a few bytes, never at the whole line before the candidate.
inline bool StartsCharacter(const std::uint8_t* hay, std::size_t known, std::size_t pos) {
    std::size_t j = pos;
    while (j > known && IsLeadByte(hay[j - 1])) --j;
    return ((pos - j) & 1U) == 0;
}

// Whether needle[0, m) is at hay[pos], pos a character start.  With Fold,
// the single-byte characters of hay count in capitals; a lead byte and the
// byte after it are compared as they are.
template <bool Fold>
inline bool MatchesAt(const std::uint8_t* hay, std::size_t pos, const std::uint8_t* needle, std::size_t m) {
    if constexpr (!Fold) {
        return std::memcmp(hay + pos, needle, m) == 0;
    } else {
        const std::uint8_t* h = hay + pos;
        std::size_t k = 0;
        while (k < m) {
            const std::uint8_t b = h[k];
            if (IsLeadByte(b)) {
                if (b != needle[k] || (k + 1 < m && h[k + 1] != needle[k + 1])) return false;
                k += 2;
            } else {
                if (Upper(b) != needle[k]) return false;
                ++k;
            }
        }
        return true;
    }
}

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

// The filter: positions where the needle's first and last bytes both fit.
// With Fold both sides are compared with a–z in capitals, second bytes
// included, so the filter passes every true match; check then decides.

#if defined(__SSE2__)
template <bool Fold>
inline __m128i FilterForm(__m128i v) {
    if constexpr (!Fold) {
        return v;
    } else {
        // 'a'..'z' moved to the bottom of the signed range, so one signed
        // compare finds them.
        const __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
        const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
        return _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    }
}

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
template <bool Fold>
__attribute__((target("avx2"))) inline __m256i FilterForm32(__m256i v) {
    if constexpr (!Fold) {
        return v;
    } else {
        const __m256i shifted = _mm256_add_epi8(v, _mm256_set1_epi8(static_cast<char>(0x80 - 'a')));
        const __m256i lower = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
        return _mm256_sub_epi8(v, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
    }
}

// The filter's mask for the thirty-two positions from i.
template <bool Fold>
__attribute__((target("avx2"))) inline unsigned Block32(const std::uint8_t* hay, std::size_t i, std::size_t m,
                                                        __m256i firsts, __m256i lasts) {
    const __m256i a = FilterForm32<Fold>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i)));
    const __m256i b = FilterForm32<Fold>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + i + m - 1)));
    return static_cast<unsigned>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, firsts), _mm256_cmpeq_epi8(b, lasts))));
}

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

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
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

// SearchDown (step 1) and SearchUp (step -1).  found, when given, receives
// the bytes of the matching line, so a caller that keeps the line need not
// read it again.
void Search(LineSource& lines, SearchState& state, LineNumber* cursor, int step, FoundLine* found) {
    if (state.SearchText.empty()) {
        state.SearchResult = -1;
        return;
    }
    state.SearchResult = 0;
    const bool fold = state.MatchCase != 1;
    state.SearchText = PreparedSearchText(state.SearchText, fold);
    const std::int32_t count = lines.LineCount();
    if (state.SearchText.empty()) {
        // Only blanks: nothing can match; the cursor runs off the file.
        *cursor = step > 0 ? LineNumber(count + 1) : LineNumber(0);
        return;
    }
    const LineMatcher matcher(state.SearchText, fold);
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

}  // namespace

void SearchDown(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, 1, nullptr); }

void SearchUp(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, -1, nullptr); }

CollectedResults CollectResults(LineSource& lines, SearchState& state, int cap) {
    CollectedResults list;
    LineNumber cursor(1);
    while (cursor.Value() <= lines.LineCount()) {
        FoundLine found;
        Search(lines, state, &cursor, 1, &found);
        if (state.SearchResult <= 0) break;
        if (static_cast<int>(list.ResultLines.size()) >= cap) {
            list.Overflowed = true;
            break;
        }
        list.ResultLines.push_back(cursor);
        list.Entries.emplace_back(reinterpret_cast<const char*>(found.data), static_cast<std::size_t>(found.length));
        ++cursor;
    }
    return list;
}

}  // namespace soramit
