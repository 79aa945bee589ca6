#include "core/search/block_search.h"

#include "core/search/candidate_filter.h"
#include "core/text/line_buffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace soramit {

namespace {

using search_detail::MatchesAt;
using search_detail::StartsCharacter;
using search_detail::Upper;

constexpr auto Piece = static_cast<std::size_t>(ReadSize);
// What Check returns for a candidate that is no match.
constexpr std::size_t NoMatch = 0;
// What Check returns when the sink refused a line: the scan stops.
constexpr std::size_t Stopped = static_cast<std::size_t>(-1);

// How often a byte comes up in Japanese logs, roughly: 1 rare (second
// bytes from 0xA0 on, half-width katakana, the first bytes of the rarer
// kanji, control bytes), 2 the first bytes of the common kanji, 3 capitals
// and punctuation, 4 digits and small letters, 5 blanks, line ends and the
// first bytes of kana and full-width punctuation.
int Commonness(std::uint8_t b) {
    if (b == ' ' || b == '\n' || b == '\r' || b == '\t' || (b >= 0x81 && b <= 0x83)) return 5;
    if ((b >= '0' && b <= '9') || (b >= 'a' && b <= 'z')) return 4;
    if (b >= 0x21 && b <= 0x7E) return 3;
    if (b >= 0x84 && b <= 0x9F) return 2;
    return 1;
}

// The offset in the text of the byte a block is first looked over for: the
// rarest, rarer than blanks and kana; with Fold never a letter (either case
// matches it).  m when none is rare enough.
std::size_t RareByteAt(const std::uint8_t* needle, std::size_t m, bool fold) {
    std::size_t best = m;
    int rank = 5;
    for (std::size_t k = 0; k < m; ++k) {
        const std::uint8_t b = needle[k];
        const auto lower = static_cast<std::uint8_t>(b | 0x20U);
        if (fold && lower >= 'a' && lower <= 'z') continue;
        if (Commonness(b) < rank) {
            rank = Commonness(b);
            best = k;
        }
    }
    return best;
}

// One pass of ScanBlock: the bytes, the text and what is known of the line
// the candidates are in.  Candidates come in increasing order.
template <bool Fold>
class Scan {
public:
    Scan(const LineMatcher& matcher, std::uint8_t lineEnd, const std::uint8_t* hay, std::size_t n, MatchSink& sink)
        : hay_(hay),
          n_(n),
          needle_(reinterpret_cast<const std::uint8_t*>(matcher.Text().data())),
          m_(matcher.Text().size()),
          lineEnd_(lineEnd),
          endInside_(m_ > 1 && std::memchr(needle_, lineEnd, m_ - 1) != nullptr),
          rareAt_(RareByteAt(needle_, m_, Fold)),
          sink_(sink) {}

    const std::uint8_t* Hay() const { return hay_; }
    // Just past the line the sink refused.
    std::size_t StoppedAt() const { return stoppedAt_; }
    std::size_t Length() const { return m_; }
    // The offset of the text's rare byte (Length when it has none), and
    // that byte.
    std::size_t RareAt() const { return rareAt_; }
    std::uint8_t Rare() const { return needle_[rareAt_]; }
    std::uint8_t First() const { return Fold ? Upper(needle_[0]) : needle_[0]; }
    std::uint8_t Last() const { return Fold ? Upper(needle_[m_ - 1]) : needle_[m_ - 1]; }
    // Whether the filter passes position i (one position at a time).
    bool Passes(std::size_t i) const {
        const std::uint8_t a = Fold ? Upper(hay_[i]) : hay_[i];
        const std::uint8_t b = Fold ? Upper(hay_[i + m_ - 1]) : hay_[i + m_ - 1];
        return a == First() && b == Last();
    }

    // A candidate at pos: NoMatch, Stopped, or where the scan goes on (the
    // end of the matching line, handed to the sink).
    std::size_t Check(std::size_t pos) {
        const std::size_t start = LineStartOf(pos);
        if (pos + m_ > start + Piece) return NoMatch;  // the match would cross the cut
        if (!StartsCharacter(hay_, known_, pos)) {
            known_ = pos + 1;  // pos is a second byte: its character ends there
            return NoMatch;
        }
        known_ = pos;
        if (!MatchesAt<Fold>(hay_, pos, needle_, m_)) return NoMatch;
        // A text with a line end inside matches only across lines.
        if (endInside_ && std::memchr(hay_ + pos, lineEnd_, m_ - 1) != nullptr) return NoMatch;
        const std::size_t limit = std::min(start + Piece, n_);
        const void* end = std::memchr(hay_ + pos, lineEnd_, limit - pos);
        const std::size_t next =
            end != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - hay_) + 1 : limit;
        if (!sink_.Take({start, next - start, pos - start})) {
            stoppedAt_ = next;
            return Stopped;
        }
        ResumeAt(next);
        return next;
    }

private:
    // The start of the line that holds pos.  The line end before pos is
    // looked for only in the bytes not looked at before; from the real
    // line's start the line is cut every ReadSize bytes.
    std::size_t LineStartOf(std::size_t pos) {
        if (pos > scanned_) {
            const void* end = memrchr(hay_ + scanned_, lineEnd_, pos - scanned_);
            if (end != nullptr) base_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - hay_) + 1;
            scanned_ = pos;
        }
        const std::size_t start = base_ + (pos - base_) / Piece * Piece;
        if (start != start_) {
            start_ = start;
            known_ = start;
        }
        return start;
    }
    void ResumeAt(std::size_t next) {
        base_ = next;
        scanned_ = next;
        start_ = next;
        known_ = next;
    }

    const std::uint8_t* hay_;
    std::size_t n_;
    const std::uint8_t* needle_;
    std::size_t m_;
    std::uint8_t lineEnd_;
    bool endInside_;
    std::size_t rareAt_;
    MatchSink& sink_;
    std::size_t base_ = 0;     // a line start with no line end in [base_, scanned_)
    std::size_t scanned_ = 0;  // how far back the line ends are known
    std::size_t start_ = 0;    // the line start of the last candidate
    std::size_t known_ = 0;    // a character start in that line at or before every candidate to come
    std::size_t stoppedAt_ = 0;
};

// Hands the candidates of mask (bit k: position at + k) to the scan, lowest
// first.  Returns 0 when none matched, else what Check returned.
template <bool Fold>
inline std::size_t TakeMask(Scan<Fold>& scan, unsigned mask, std::size_t at) {
    while (mask != 0) {
        const std::size_t r = scan.Check(at + static_cast<std::size_t>(__builtin_ctz(mask)));
        if (r != NoMatch) return r;
        mask &= mask - 1;
    }
    return NoMatch;
}

// The positions from i to lastStart, one at a time.  Returns where the scan
// ended, or Stopped.
template <bool Fold>
std::size_t ScanOneByOne(Scan<Fold>& scan, std::size_t i, std::size_t lastStart) {
    while (i <= lastStart) {
        if (scan.Passes(i)) {
            const std::size_t r = scan.Check(i);
            if (r == Stopped) return Stopped;
            if (r != NoMatch) {
                i = r;
                continue;
            }
        }
        ++i;
    }
    return i;
}

#if defined(__SSE2__)
template <bool Fold>
std::size_t ScanSse2(Scan<Fold>& scan, std::size_t lastStart) {
    const std::uint8_t* hay = scan.Hay();
    const std::size_t m = scan.Length();
    const __m128i firsts = _mm_set1_epi8(static_cast<char>(scan.First()));
    const __m128i lasts = _mm_set1_epi8(static_cast<char>(scan.Last()));
    std::size_t i = 0;
    while (i + 16 <= lastStart + 1) {
        const __m128i a = search_detail::FilterForm<Fold>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i)));
        const __m128i b =
            search_detail::FilterForm<Fold>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + i + m - 1)));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, firsts), _mm_cmpeq_epi8(b, lasts))));
        const std::size_t r = mask != 0 ? TakeMask(scan, mask, i) : NoMatch;
        if (r == Stopped) return Stopped;
        i = r != NoMatch ? r : i + 16;
    }
    return ScanOneByOne(scan, i, lastStart);
}
#endif

#if defined(SORAMIT_SEARCH_AVX2)
// Whether hay[0, 128) holds the byte of rare.
__attribute__((target("avx2"))) inline bool Holds128(const std::uint8_t* hay, __m256i rare) {
    const auto* v = reinterpret_cast<const __m256i*>(hay);
    const __m256i a = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(v), rare),
                                      _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 1), rare));
    const __m256i b = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_loadu_si256(v + 2), rare),
                                      _mm256_cmpeq_epi8(_mm256_loadu_si256(v + 3), rare));
    const __m256i any = _mm256_or_si256(a, b);
    return _mm256_testz_si256(any, any) == 0;
}

// The positions from *i on, 128 at a time, while the text's rare byte stays
// rare: a run of positions whose rare byte is absent is passed over with one
// compare a byte, the others go through the pair filter.  Stops where the
// rare byte turns out common (more than a quarter of the runs hold it).
template <bool Fold>
__attribute__((target("avx2"))) bool ScanRareAvx2(Scan<Fold>& scan, std::size_t* i, std::size_t lastStart,
                                                  __m256i firsts, __m256i lasts) {
    const std::uint8_t* hay = scan.Hay();
    const std::size_t m = scan.Length();
    const std::size_t k = scan.RareAt();
    const __m256i rare = _mm256_set1_epi8(static_cast<char>(scan.Rare()));
    std::size_t runs = 0;
    std::size_t held = 0;
    while (*i + 128 <= lastStart + 1) {
        ++runs;
        if (!Holds128(hay + *i + k, rare)) {
            *i += 128;
            continue;
        }
        if (++held * 4 > runs + 64) return true;
        std::size_t next = *i + 128;
        for (std::size_t j = *i; j < *i + 128; j += 32) {
            const unsigned mask = search_detail::Block32<Fold>(hay, j, m, firsts, lasts);
            const std::size_t r = mask != 0 ? TakeMask(scan, mask, j) : NoMatch;
            if (r == Stopped) return false;
            if (r != NoMatch) {
                next = r;
                break;
            }
        }
        *i = next;
    }
    return true;
}

template <bool Fold>
__attribute__((target("avx2"))) std::size_t ScanAvx2(Scan<Fold>& scan, std::size_t lastStart) {
    const std::uint8_t* hay = scan.Hay();
    const std::size_t m = scan.Length();
    const __m256i firsts = _mm256_set1_epi8(static_cast<char>(scan.First()));
    const __m256i lasts = _mm256_set1_epi8(static_cast<char>(scan.Last()));
    std::size_t i = 0;
    if (scan.RareAt() < m && !ScanRareAvx2(scan, &i, lastStart, firsts, lasts)) return Stopped;
    // Sixty-four positions a turn while no candidate comes up.
    while (i + 64 <= lastStart + 1) {
        const unsigned low = search_detail::Block32<Fold>(hay, i, m, firsts, lasts);
        const unsigned high = search_detail::Block32<Fold>(hay, i + 32, m, firsts, lasts);
        if ((low | high) == 0) {
            i += 64;
            continue;
        }
        std::size_t r = low != 0 ? TakeMask(scan, low, i) : NoMatch;
        if (r == NoMatch && high != 0) r = TakeMask(scan, high, i + 32);
        if (r == Stopped) return Stopped;
        i = r != NoMatch ? r : i + 64;
    }
    while (i + 32 <= lastStart + 1) {
        const unsigned mask = search_detail::Block32<Fold>(hay, i, m, firsts, lasts);
        const std::size_t r = mask != 0 ? TakeMask(scan, mask, i) : NoMatch;
        if (r == Stopped) return Stopped;
        i = r != NoMatch ? r : i + 32;
    }
    return ScanOneByOne(scan, i, lastStart);
}
#endif

template <bool Fold>
std::size_t ScanWith(const LineMatcher& matcher, std::uint8_t lineEnd, const std::uint8_t* hay, std::size_t n,
                     MatchSink& sink) {
    const std::size_t m = matcher.Text().size();
    if (m == 0 || m > n) return n;
    Scan<Fold> scan(matcher, lineEnd, hay, n, sink);
    std::size_t r = 0;
#if defined(SORAMIT_SEARCH_AVX2)
    if (search_detail::HasAvx2()) {
        r = ScanAvx2(scan, n - m);
    } else {
        r = ScanSse2(scan, n - m);
    }
#elif defined(__SSE2__)
    r = ScanSse2(scan, n - m);
#else
    r = ScanOneByOne(scan, 0, n - m);
#endif
    return r == Stopped ? scan.StoppedAt() : n;
}

// The lines that a line end at pos closes, the real line having started
// at *from: one, and one more for every ReadSize bytes cut off before.
inline std::int64_t Closed(std::size_t pos, std::size_t* from) {
    const auto lines = static_cast<std::int64_t>((pos - *from) / Piece) + 1;
    *from = pos + 1;
    return lines;
}

#if defined(SORAMIT_SEARCH_AVX2)
// CountLines thirty-two bytes at a time: within one block only its first
// line end can close a line longer than the block.
__attribute__((target("avx2"))) std::int64_t CountAvx2(const std::uint8_t* hay, std::size_t* i, std::size_t to,
                                                       std::uint8_t lineEnd, std::size_t* from) {
    const __m256i ends = _mm256_set1_epi8(static_cast<char>(lineEnd));
    std::int64_t lines = 0;
    for (; *i + 32 <= to; *i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + *i));
        const auto mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, ends)));
        if (mask == 0) continue;
        lines += Closed(*i + static_cast<std::size_t>(__builtin_ctz(mask)), from) + __builtin_popcount(mask) - 1;
        *from = *i + static_cast<std::size_t>(32 - __builtin_clz(mask));
    }
    return lines;
}
#endif

}  // namespace

std::size_t ScanBlock(const LineMatcher& matcher, std::uint8_t lineEnd, const std::uint8_t* hay, std::size_t n,
                      MatchSink& sink) {
    return matcher.Folds() ? ScanWith<true>(matcher, lineEnd, hay, n, sink)
                           : ScanWith<false>(matcher, lineEnd, hay, n, sink);
}

std::int64_t CountLines(const std::uint8_t* hay, std::size_t from, std::size_t to, std::uint8_t lineEnd) {
    std::int64_t lines = 0;
    std::size_t lineFrom = from;  // where the real line being counted started
    std::size_t i = from;
#if defined(SORAMIT_SEARCH_AVX2)
    if (search_detail::HasAvx2()) lines += CountAvx2(hay, &i, to, lineEnd, &lineFrom);
#endif
    for (; i < to; ++i) {
        if (hay[i] == lineEnd) lines += Closed(i, &lineFrom);
    }
    // The pieces of a line still open at `to` (a line start): whole cuts.
    return lines + static_cast<std::int64_t>((to - lineFrom) / Piece);
}

namespace {

// The bytes each read asks for, into a page-aligned place with room before
// it for the part of a line left over.
constexpr std::size_t BufferSize = 256 * 1024;
constexpr std::size_t BufferAlign = 4096;
constexpr std::size_t BufferRoom = Piece;

// Where the whole lines of hay[0, n) end when more bytes follow: after its
// last line end, or after the last whole ReadSize cut of the line after it.
std::size_t WholeLinesEnd(const std::uint8_t* hay, std::size_t n, std::uint8_t lineEnd) {
    const void* last = memrchr(hay, lineEnd, n);
    const std::size_t from =
        last != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(last) - hay) + 1 : 0;
    return from + (n - from) / Piece * Piece;
}

// The sink of BlockSearch::Run: numbers the lines and hands them on.
class FileSink final : public MatchSink {
public:
    FileSink(const BlockSearch::Visit& visit, bool numbers, std::int64_t firstLine)
        : visit_(visit), numbers_(numbers), line_(firstLine) {}

    // The block now scanned: hay[0] at pos, lines counted from its start.
    void Begin(const std::uint8_t* hay, FilePosition pos) {
        hay_ = hay;
        pos_ = pos;
        counted_ = 0;
    }
    // Counts the lines up to the block's end `to`.
    void End(std::size_t to) {
        if (numbers_) line_ += CountLines(hay_, counted_, to, lineEnd_);
    }
    void SetLineEnd(std::uint8_t lineEnd) { lineEnd_ = lineEnd; }

    bool Take(const BlockMatch& match) override {
        if (numbers_) line_ += CountLines(hay_, counted_, match.start, lineEnd_);
        counted_ = match.start;
        FoundInBlock found;
        found.line = numbers_ ? line_ : 0;
        found.start = pos_ + static_cast<std::int64_t>(match.start);
        found.bytes = hay_ + match.start;
        found.length = match.length;
        found.at = match.at;
        stopped_ = !visit_(found);
        return !stopped_;
    }
    bool Stopped() const { return stopped_; }

private:
    const BlockSearch::Visit& visit_;
    bool numbers_;
    std::int64_t line_;
    std::uint8_t lineEnd_ = '\n';
    const std::uint8_t* hay_ = nullptr;
    FilePosition pos_;
    std::size_t counted_ = 0;
    bool stopped_ = false;
};

}  // namespace

BlockSearch::BlockSearch(const LineMatcher& matcher, std::uint8_t lineEnd)
    : matcher_(matcher), lineEnd_(lineEnd), buffer_(new std::uint8_t[BufferRoom + BufferSize + BufferAlign]) {}

int BlockSearch::Run(const Read& read, FilePosition from, FilePosition to, std::int64_t firstLine, bool numbers,
                     const Visit& visit) {
    FileSink sink(visit, numbers, firstLine);
    sink.SetLineEnd(lineEnd_);
    // Every read goes to the same page-aligned place; the part of a line
    // left over from the read before is put just in front of it.
    void* room = buffer_.get() + BufferRoom;
    std::size_t space = BufferSize + BufferAlign;
    auto* const fresh = static_cast<std::uint8_t*>(std::align(BufferAlign, BufferSize, room, space));
    std::uint8_t* buf = fresh;  // the bytes not yet scanned
    FilePosition pos = from;    // where buf[0] lies in the file
    std::size_t have = 0;       // bytes from buf on; buf + have is fresh
    for (;;) {
        const std::int64_t left = to.Offset() - pos.Offset() - static_cast<std::int64_t>(have);
        const std::size_t want = std::min(BufferSize, static_cast<std::size_t>(std::max<std::int64_t>(left, 0)));
        std::size_t got = 0;
        const int err = want > 0 ? read(pos + static_cast<std::int64_t>(have), fresh, want, &got) : 0;
        have += got;
        const bool atEnd = err != 0 || got < want || want == 0;
        const std::size_t whole = atEnd ? have : WholeLinesEnd(buf, have, lineEnd_);
        sink.Begin(buf, pos);
        static_cast<void>(ScanBlock(matcher_, lineEnd_, buf, whole, sink));
        if (sink.Stopped()) return 0;
        if (atEnd) return err;
        sink.End(whole);
        const std::size_t carry = have - whole;  // less than ReadSize
        std::memmove(fresh - carry, buf + whole, carry);
        buf = fresh - carry;
        pos += static_cast<std::int64_t>(whole);
        have = carry;
    }
}

}  // namespace soramit
