// The four display-time converters against byte-at-a-time reference state
// machines written from their rules: the same output bytes and length, the
// same failures, a failed conversion leaving the buffer as it was, and no
// converted line longer than its input.  A buffer that breaks the input
// contract must be refused unchanged.  A line of any length fed to the
// streaming converter in random pieces (empty ones too, cut inside escapes
// and pairs) must give exactly what converting it whole gives, and fail
// exactly when that fails, and the fast paths must give exactly what the
// state machines alone give.
#include "core/text/converters.h"
#include "reference_converters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace soramit {
namespace {

using fuzz::Bytes;
using fuzz::ReferenceEuc;
using fuzz::ReferenceJis;
using fuzz::ReferencePercent;
using fuzz::ReferenceRepair;

struct Converter {
    DisplayCode code;
    bool (*convert)(LineBytes&, int&);
    std::optional<Bytes> (*reference)(const Bytes&, int);
};

const Converter Converters[] = {
    {DisplayCode::Euc, EucToSjis, ReferenceEuc},
    {DisplayCode::Jis, JisToSjis, ReferenceJis},
    {DisplayCode::Percent, PercentDecode, ReferencePercent},
    {DisplayCode::Repair, RepairSjis, ReferenceRepair},
};

bool SameBuffer(const LineBytes& a, const LineBytes& b) { return a.size == b.size && a.data == b.data; }

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "converter fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// A buffer that breaks the contract (L outside 0..size, size outside
// 0..ReadSize) must be refused and left alone.
void CheckRefusal(const Converter& c, const LineBytes& start, int size, int L) {
    LineBytes buffer = start;
    buffer.size = size;
    const LineBytes before = buffer;
    int length = L;
    Check(!c.convert(buffer, length), "a broken contract was converted");
    Check(SameBuffer(buffer, before) && length == L, "a refusal changed the buffer");
}

void CheckConversion(const Converter& c, const LineBytes& start, int L) {
    const Bytes held(start.data.begin(), start.data.begin() + start.size);
    const std::optional<Bytes> expected = c.reference(held, L);

    LineBytes buffer = start;
    int length = L;
    const bool converted = c.convert(buffer, length);
    LineBytes viaCode = start;
    int viaCodeLength = L;
    Check(ConvertForDisplay(c.code, viaCode, viaCodeLength) == converted, "ConvertForDisplay differs");
    Check(SameBuffer(viaCode, buffer) && viaCodeLength == length, "ConvertForDisplay gives other bytes");

    if (!expected) {
        Check(!converted, "a line that must fail was converted");
        Check(SameBuffer(buffer, start) && length == L, "a failed conversion changed the buffer");
        return;
    }
    Check(converted, "a convertible line failed");
    const int n = static_cast<int>(expected->size());
    Check(length == n && buffer.size == n, "wrong converted length");
    Check(n <= L, "the converted line is longer than the line");
    Check(std::equal(expected->begin(), expected->end(), buffer.data.begin()), "wrong converted bytes");
    if (c.code == DisplayCode::Repair) Check(n == L, "the repair changed the line's length");
}

// A small generator of piece lengths, so that one input byte gives many cuts.
class Cuts {
public:
    explicit Cuts(std::uint8_t seed) : state_(0x9E3779B9u ^ (seed * 0x01000193u)), limit_(Limits[seed & 7]) {}
    // The length of the next piece, 1 to the limit.
    std::size_t Next() { return Step() % limit_ + 1; }
    // Whether an empty piece comes first.
    bool Empty() { return Step() % 4 == 0; }

private:
    std::uint32_t Step() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    static constexpr std::size_t Limits[8] = {1, 1, 2, 3, 7, 100, 1024, 3000};
    std::uint32_t state_;
    std::size_t limit_;
};

// Feeds line to the converter in pieces and ends it with the bytes after it;
// none when a piece fails.
std::optional<Bytes> Streamed(LineConverter& converter, const Bytes& line, const Bytes& after, Cuts& cuts) {
    Bytes out;
    std::size_t at = 0;
    do {
        const std::size_t n = cuts.Empty() ? 0 : std::min(line.size() - at, cuts.Next());
        // Exactly the room a piece may need, so that writing more is caught.
        Bytes room(static_cast<std::size_t>(LineConverter::MaxPieceOutput(static_cast<int>(n))));
        const int written = converter.Piece(line.data() + at, static_cast<int>(n), room.data());
        if (written < 0) return std::nullopt;
        Check(written <= static_cast<int>(room.size()), "a piece wrote more than its room");
        out.insert(out.end(), room.begin(), room.begin() + written);
        at += n;
    } while (at < line.size());
    // What is held at the end does not depend on the bytes after the line
    // unless the converter says it reads them.
    Bytes tail(LineConverter::MaxEndOutput);
    if (!converter.NeedsBytesAfter()) {
        LineConverter other = converter;
        const std::uint8_t digits[2] = {'F', 'f'};
        const int n = other.End(digits, 2, tail.data());
        Bytes expectedTail(tail.begin(), tail.begin() + n);
        const int m = converter.End(after.data(), static_cast<int>(after.size()), tail.data());
        Check(m == n && std::equal(expectedTail.begin(), expectedTail.end(), tail.begin()),
              "End read bytes it said it needs not");
        out.insert(out.end(), tail.begin(), tail.begin() + m);
        return out;
    }
    const int m = converter.End(after.data(), static_cast<int>(after.size()), tail.data());
    Check(m >= 0 && m <= 1, "End wrote more than one byte");  // percent only
    out.insert(out.end(), tail.begin(), tail.begin() + m);
    return out;
}

// The whole-line rule, for every code: the line in pieces converts as the
// line at once.  The converter first takes part of another line, unended,
// so that Reset must forget it.
void CheckWholeLine(std::uint8_t selector, const std::uint8_t* data, std::size_t size) {
    if (size < 2) return;
    static const DisplayCode Codes[] = {DisplayCode::Euc, DisplayCode::Jis, DisplayCode::Percent, DisplayCode::Repair,
                                        DisplayCode::Standard};
    const int which = (selector & 3) + ((selector & 0x40) && (selector & 3) == 0 ? 4 : 0);
    const DisplayCode code = Codes[which];
    Cuts cuts(data[0]);
    const std::size_t afterCount = std::min<std::size_t>((selector >> 2) & 3, size - 2);
    const Bytes line(data + 2, data + size - afterCount);
    const Bytes after(data + size - afterCount, data + size);

    LineConverter converter(code);
    Check(converter.Code() == code, "the converter has another code");
    const Bytes other(line.begin(), line.begin() + std::min<std::size_t>(data[1], line.size()));
    std::vector<std::uint8_t> scratch(
        static_cast<std::size_t>(LineConverter::MaxPieceOutput(static_cast<int>(other.size()))));
    static_cast<void>(converter.Piece(other.data(), static_cast<int>(other.size()), scratch.data()));
    converter.Reset();

    const std::optional<Bytes> got = Streamed(converter, line, after, cuts);
    Bytes held = line;
    held.insert(held.end(), after.begin(), after.end());
    const int L = static_cast<int>(line.size());
    const std::optional<Bytes> expected =
        code == DisplayCode::Standard ? std::optional<Bytes>(line) : Converters[which].reference(held, L);
    Check(got.has_value() == expected.has_value(), "the pieces fail where the whole line does not, or the other way");
    // The state machine alone, cut the same way, gives what the fast path
    // gives.
    Cuts sameCuts(data[0]);
    LineConverter exact(code, LineConverter::Path::Exact);
    const std::optional<Bytes> exactGot = Streamed(exact, line, after, sameCuts);
    Check(exactGot == got, "the fast path and the state machine differ");
    if (!got) return;
    Check(*got == *expected, "the line in pieces converts otherwise than the whole line");
    Check(got->size() <= line.size(), "the converted line is longer than the line");
}

// UTF-8: every line converts, never grows, and gives the same bytes in any
// pieces as at once.
void CheckUtf8(const LineBytes& start, int L, std::uint8_t seed) {
    LineBytes buffer = start;
    int length = L;
    Check(Utf8ToSjis(buffer, length), "a UTF-8 line failed");
    Check(length <= L, "the converted UTF-8 line is longer than the line");
    Cuts cuts(seed);
    LineConverter converter(DisplayCode::Utf8);
    const Bytes line(start.data.begin(), start.data.begin() + L);
    const std::optional<Bytes> got = Streamed(converter, line, Bytes(), cuts);
    Check(got && got->size() == static_cast<std::size_t>(length) &&
              std::equal(got->begin(), got->end(), buffer.data.begin()),
          "the UTF-8 line in pieces converts otherwise than the whole line");
}

}  // namespace
}  // namespace soramit

// Input: a selector byte, then the bytes the buffer holds.  The selector
// picks the converter (bits 0-1; with bit 6, code 0 instead of EUC for the
// streaming converter), how many of the held bytes lie after the line
// (bits 2-3), whether the contract is broken (bits 4-6), and with bit 7 the
// streaming converter: then the next byte chooses the cuts, the one after
// it how much of another line comes first, and the rest is the line and
// the bytes after it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    if (selector & 0x80) {
        CheckWholeLine(selector, data + 1, size - 1);
        return 0;
    }
    const std::size_t held = std::min<std::size_t>(size - 1, ReadSize);
    LineBytes start;
    std::memcpy(start.data.data(), data + 1, held);
    start.size = static_cast<int>(held);
    const int after = std::min<int>((selector >> 2) & 3, start.size);
    const int L = start.size - after;
    const Converter& c = Converters[selector & 3];

    switch ((selector >> 4) & 7) {
        case 1: CheckRefusal(c, start, start.size, start.size + 1); break;
        case 2: CheckRefusal(c, start, start.size, -1 - after); break;
        case 3: CheckRefusal(c, start, ReadSize + 1 + after, L); break;
        case 4: CheckRefusal(c, start, -1, 0); break;
        default: CheckConversion(c, start, L); break;
    }

    // The Standard code and numbers without a converter leave everything alone.
    if (L >= 0) CheckUtf8(start, L, selector);
    for (const int number : {0, 4, 5, 7, 10, -1}) {
        LineBytes buffer = start;
        int length = L;
        Check(ConvertForDisplay(static_cast<DisplayCode>(number), buffer, length), "no converter failed");
        Check(SameBuffer(buffer, start) && length == L, "no converter changed the buffer");
    }
    return 0;
}
