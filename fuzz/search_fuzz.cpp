// The line search on random lines and texts, folded and exact: the matcher's
// first match, its character position, the folded and prepared texts and
// the character count must be what a plain byte-at-a-time walk of the same
// rule finds — a match only where a character starts (a lead byte takes the
// byte after it), and with case folded the single-byte a–z of the line
// compared in capitals, no byte of a double-byte character changed.
#include "core/search/block_search.h"
#include "core/search/search.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace soramit {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "search fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Every character start of s, walked from its first byte.
std::vector<std::size_t> Starts(const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size(); i += Lead(static_cast<unsigned char>(s[i])) ? 2 : 1) starts.push_back(i);
    return starts;
}

std::string ReferenceFold(const std::string& s) {
    std::string out = s;
    for (std::size_t i : Starts(s)) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 'a' + 'A');
    }
    return out;
}

std::optional<std::size_t> ReferenceFind(const std::string& line, const std::string& needle, bool fold) {
    if (needle.empty()) return std::nullopt;
    const std::string hay = fold ? ReferenceFold(line) : line;
    for (std::size_t i : Starts(hay)) {
        if (i + needle.size() <= hay.size() && hay.compare(i, needle.size(), needle) == 0) return i;
    }
    return std::nullopt;
}

std::size_t ReferenceCount(const std::string& s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i : Starts(s)) count += i < n ? 1 : 0;
    return count;
}

// A few bytes that make lead-byte runs, second bytes equal to letters, and
// matches frequent.
constexpr unsigned char Alphabet[] = {0x81, 0x83, 0x88, 0x9F, 0xE0, 0xFC, 0x40, 0x41, 0x61, 0x5B, 0x20, 0x0A};

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// The block search over bytes holding many lines: the lines it reports and
// how many lines it counts must be those of a split at each line feed and
// after every 1,024 bytes, each line searched on its own.
class Collect final : public MatchSink {
public:
    std::vector<BlockMatch> found;
    bool Take(const BlockMatch& match) override {
        found.push_back(match);
        return true;
    }
};

void CheckBlockSearch(const std::string& bytes, const std::string& text, bool fold) {
    std::vector<BlockMatch> expected;
    std::int64_t lines = 0;
    std::size_t lastStart = 0;  // where the last line starts
    for (std::size_t start = 0; start < bytes.size(); ++lines) {
        lastStart = start;
        const std::size_t end = bytes.find('\n', start);
        const std::size_t length =
            std::min(end == std::string::npos ? bytes.size() - start : end + 1 - start, std::size_t(1024));
        if (const auto at = ReferenceFind(bytes.substr(start, length), text, fold)) {
            expected.push_back({start, length, *at});
        }
        start += length;
    }
    Collect sink;
    const LineMatcher matcher(text, fold);
    Check(ScanBlock(matcher, '\n', Bytes(bytes), bytes.size(), sink) == bytes.size(), "block search stopped");
    Check(sink.found.size() == expected.size(), "block search found other lines");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BlockMatch& a = sink.found[i];
        const BlockMatch& b = expected[i];
        Check(a.start == b.start && a.length == b.length && a.at == b.at, "block search match differs");
    }
    if (lines > 0) {
        Check(CountLines(Bytes(bytes), 0, lastStart, '\n') == lines - 1, "block search counts other lines");
    }
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    FuzzedDataProvider in(data, size);
    const bool fold = in.ConsumeBool();
    const bool small = in.ConsumeBool();
    const bool fromLine = in.ConsumeBool();
    const bool flipCase = in.ConsumeBool();
    const std::size_t needleLength = in.ConsumeIntegralInRange<std::size_t>(0, 24);
    const std::size_t needleAt = in.ConsumeIntegral<std::uint16_t>();
    std::string needle = in.ConsumeBytesAsString(fromLine ? 0 : needleLength);
    std::string line = in.ConsumeRemainingBytesAsString();
    if (small) {
        for (char& c : line) c = static_cast<char>(Alphabet[static_cast<unsigned char>(c) % sizeof Alphabet]);
    }
    if (fromLine && !line.empty()) needle = line.substr(needleAt % line.size(), needleLength);
    if (flipCase) {
        for (char& c : needle) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) c = static_cast<char>(c ^ 0x20);
        }
    }

    // Folding and preparing the text.
    std::string folded = line;
    FoldCase(reinterpret_cast<std::uint8_t*>(folded.data()), folded.size());
    Check(folded == ReferenceFold(line), "FoldCase differs from the walk");
    std::string trimmed = needle;
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
    const std::string prepared = PreparedSearchText(needle, fold);
    Check(prepared == (fold ? ReferenceFold(trimmed) : trimmed), "PreparedSearchText differs");

    // The exact search on the raw text, and the matcher on the prepared and
    // on the raw text (whose lower-case letters then never match a
    // single-byte character).
    const std::optional<std::size_t> exact = FindAtCharacterBoundary(Bytes(line), line.size(), needle);
    Check(exact == ReferenceFind(line, needle, false), "FindAtCharacterBoundary differs");
    for (const std::string* text : std::initializer_list<const std::string*>{&prepared, &needle}) {
        if (text->empty()) continue;
        const LineMatcher matcher(*text, fold);
        const std::optional<std::size_t> at = matcher.Find(Bytes(line), line.size());
        const std::optional<std::size_t> expected = ReferenceFind(line, *text, fold);
        Check(at == expected, fold ? "folded match differs" : "exact match differs");
        const int position = matcher.FindCharacter(Bytes(line), line.size());
        Check(position == (expected ? static_cast<int>(ReferenceCount(line, *expected)) + 1 : 0),
              "character position differs");
    }
    Check(CharacterCount(Bytes(line), line.size()) == ReferenceCount(line, line.size()), "CharacterCount differs");
    if (!prepared.empty()) CheckBlockSearch(line, prepared, fold);
    return 0;
}
