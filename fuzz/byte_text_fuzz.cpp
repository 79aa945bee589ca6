// The byte<->character map of the text boxes on every byte string: the
// bytes come back unchanged from the whole shown text and from every piece
// of it, characters split as the program counts them (a lead byte takes the
// byte after it), each character one widget position (the CR and LF of a
// CR LF share one) and every line end one "\n", and the maps between
// bytes, characters, widget positions and rows agree in both directions.
#include "ui/common/byte_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace soramit {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "byte text fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The first byte of every character.
std::vector<int> CharacterStarts(const std::string& s) {
    std::vector<int> starts;
    for (std::size_t i = 0; i < s.size();) {
        starts.push_back(static_cast<int>(i));
        i += (Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return starts;
}

void CheckCharacters(const ByteText& t, const std::string& bytes, const std::vector<int>& starts) {
    const int count = t.CharacterCount();
    Check(count == static_cast<int>(starts.size()), "wrong character count");
    int breaks = 0;
    for (int ch = 0; ch < count; ++ch) {
        const int b = t.ByteOfCharacter(ch);
        Check(b == starts[ch], "a character starts at the wrong byte");
        Check(t.CharacterOfByte(b) == ch, "byte to character does not invert character to byte");
        const int next = ch + 1 < count ? starts[ch + 1] : static_cast<int>(bytes.size());
        for (int inside = b + 1; inside < next; ++inside)
            Check(t.CharacterOfByte(inside) == ch, "a trail byte maps to another character");

        const int w = t.WidgetOfCharacter(ch);
        const auto c = static_cast<unsigned char>(bytes[b]);
        // The LF after a CR that is a character of its own (not the second
        // byte of a pair).
        const bool lfOfCrLf = c == '\n' && ch > 0 && starts[ch - 1] == b - 1 && bytes[b - 1] == '\r';
        if (lfOfCrLf) {
            Check(w == t.WidgetOfCharacter(ch - 1), "the LF of a CR LF has a widget position of its own");
            Check(t.CharacterOfWidget(w) == ch - 1, "the widget position of a CR LF does not give its CR");
            continue;
        }
        Check(w == ch - breaks, "widget positions are not one per character");
        Check(t.CharacterOfWidget(w) == ch, "widget to character does not invert character to widget");
        const QChar shown = t.Text().at(w);
        const bool lineEnd = c == '\r' || c == '\n';
        Check((shown == QChar(u'\n')) == lineEnd, "a line end is not shown as one line break, or a character as one");
        if ((c >= 0x20 && c <= 0x7E) || c == '\t')
            Check(shown == QChar(c), "a single-byte character is not shown as itself");
        if (next - b == 1 && c < 0x20 && !lineEnd && c != '\t')
            Check(shown == QChar(ByteText::BytePlaceholder), "a control byte is not a placeholder");
        if (next - b == 2 && shown == QChar(ByteText::PairPlaceholder)) {
            Check(t.TextOfWidgetRange(w, w + 1) == QString(QChar(u'\uFFFD')) || bytes.compare(b, 2, "\x81\xAC") == 0,
                  "an unmapped pair does not leave as U+FFFD");
        }
        if (c == '\r' && b + 1 < static_cast<int>(bytes.size()) && bytes[b + 1] == '\n') ++breaks;
    }
    Check(t.Text().size() == count - breaks, "the shown text has other characters than the bytes");
}

void CheckWidgets(const ByteText& t, const std::string& bytes) {
    const int length = static_cast<int>(t.Text().size());
    Check(t.BytesOfWidgetRange(0, length) == bytes, "the whole text does not map back to the bytes");
    Check(t.BytesOfWidgetRange(length, 0) == bytes, "a reversed selection does not map back to the bytes");
    std::string joined;
    int rows = 0;
    for (int w = 0; w < length; ++w) {
        joined += t.BytesOfWidgetRange(w, w + 1);
        Check(t.RowOfWidget(w) == rows, "wrong row of a widget position");
        if (t.Text().at(w) == QChar(u'\n')) {
            ++rows;
            Check(t.RowStartByte(rows) == t.ByteOfWidget(w + 1), "a row does not start after its line break");
        }
        const int b = t.ByteOfWidget(w);
        Check(t.ColumnBytes(w) == b - t.RowStartByte(t.RowOfWidget(w)), "wrong byte column");
    }
    Check(joined == bytes, "the pieces of the text do not map back to the bytes");
    Check(t.RowOfWidget(length) == rows && t.RowStartByte(rows + 1) == static_cast<int>(bytes.size()),
          "wrong last row");
    Check(t.ByteOfWidget(length) == static_cast<int>(bytes.size()) &&
              t.WidgetOfByte(static_cast<int>(bytes.size())) == length,
          "the ends do not map to each other");
    Check(t.ByteOfCharacter(-5) == 0 && t.CharacterOfWidget(length + 9) == t.CharacterCount(),
          "arguments out of range are not clamped");
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const ByteText t(bytes);
    Check(t.Bytes() == bytes, "the bytes were not kept");
    CheckCharacters(t, bytes, CharacterStarts(bytes));
    CheckWidgets(t, bytes);
    return 0;
}
