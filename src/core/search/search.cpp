#include "core/search/search.h"

#include "core/text/line_buffer.h"
#include "core/text/shift_jis.h"

#include <array>
#include <cstring>

namespace soramit {

void FoldCase(std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        if (IsLeadByte(bytes[i])) {
            ++i;
        } else if (bytes[i] >= 'a' && bytes[i] <= 'z') {
            bytes[i] = static_cast<std::uint8_t>(bytes[i] - 'a' + 'A');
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
    if (needle.empty() || needle.size() > n) return std::nullopt;
    const auto first = static_cast<std::uint8_t>(needle[0]);
    std::size_t boundary = 0;  // the start of the character that holds `at`
    std::size_t at = 0;
    while (at + needle.size() <= n) {
        const void* hit = std::memchr(hay + at, first, n - needle.size() + 1 - at);
        if (hit == nullptr) return std::nullopt;
        const auto pos = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - hay);
        // Walk the characters up to pos: the match counts only where a
        // character starts.
        while (boundary < pos) boundary += IsLeadByte(hay[boundary]) ? 2 : 1;
        if (boundary == pos && std::memcmp(hay + pos, needle.data(), needle.size()) == 0) return pos;
        at = pos + 1;
    }
    return std::nullopt;
}

LineMatcher::LineMatcher(std::string text, bool fold) : text_(std::move(text)), fold_(fold) {}

std::optional<std::size_t> LineMatcher::FindExact(const std::uint8_t* line, std::size_t n) const {
    return FindAtCharacterBoundary(line, n, text_);
}

std::optional<std::size_t> LineMatcher::Find(const std::uint8_t* line, std::size_t n) const {
    if (!fold_) return FindExact(line, n);
    std::array<std::uint8_t, ReadSize> folded{};
    const std::size_t m = n < folded.size() ? n : folded.size();
    std::memcpy(folded.data(), line, m);
    FoldCase(folded.data(), m);
    return FindExact(folded.data(), m);
}

int LineMatcher::FindCharacter(const std::uint8_t* line, std::size_t n) const {
    const std::optional<std::size_t> at = Find(line, n);
    return at ? static_cast<int>(CharacterCount(line, *at)) + 1 : 0;
}

namespace {

void Search(LineSource& lines, SearchState& state, LineNumber* cursor, int step) {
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
                return;
            }
        }
        *cursor += step;
    }
    if (cursor->Value() < 1) *cursor = LineNumber(0);
}

}  // namespace

void SearchDown(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, 1); }

void SearchUp(LineSource& lines, SearchState& state, LineNumber* cursor) { Search(lines, state, cursor, -1); }

ResultList CollectResults(LineSource& lines, SearchState& state, int cap) {
    ResultList list;
    LineNumber cursor(1);
    while (cursor.Value() <= lines.LineCount()) {
        SearchDown(lines, state, &cursor);
        if (state.SearchResult <= 0) break;
        if (static_cast<int>(list.ResultLines.size()) >= cap) {
            list.Overflowed = true;
            break;
        }
        const std::optional<LineView> line = lines.ReadLine(cursor);
        list.ResultLines.push_back(cursor);
        list.Entries.emplace_back(
            line ? std::string(reinterpret_cast<const char*>(line->data()), static_cast<std::size_t>(line->length))
                 : std::string());
        ++cursor;
    }
    return list;
}

}  // namespace soramit
