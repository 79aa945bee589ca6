/*
 * Turns code page 932 bytes into text for a widget and converts positions between the two. Build
 * walks the bytes once and fills two parallel arrays, giving each character its byte offset and
 * its widget position, plus the lists of row breaks. The queries are searches in these sorted
 * arrays, and most go from widget position to character to byte. The arrays must therefore be
 * rebuilt whenever the bytes or the row breaks change.
 */
#include "ui/common/byte_text.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace soramit {

namespace {

using PairTable = std::array<char16_t, 0x10000>;

// lead << 8 | trail -> the character of that pair in code page 932, 0 when
// the pair has none.  Each pair is decoded on its own, so a bad pair cannot
// disturb the next one; a pair counts only if it decodes to exactly one
// UTF-16 unit that is neither ICU's substitute (U+001A) nor U+FFFD.
std::unique_ptr<PairTable> BuildPairTable() {
    auto table = std::make_unique<PairTable>();
    table->fill(0);
    QStringDecoder decoder("Shift_JIS", QStringConverter::Flag::Stateless);
    // Without the decoder the table stays all zero, and every pair is then shown as
    // PairPlaceholder.
    if (!decoder.isValid()) return table;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!ByteText::IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            const QString decoded = decoder.decode(QByteArrayView(pair, 2));
            if (decoded.size() != 1) continue;
            const char16_t c = decoded.at(0).unicode();
            if (c == u'\x1A' || c == u'\uFFFD' || c == 0) continue;
            (*table)[lead << 8 | trail] = c;
        }
    }
    return table;
}

// The table is built on the first call and shared by all ByteText objects; the language makes this
// initialization happen once even with several threads.
const PairTable& Pairs() {
    static const std::unique_ptr<PairTable> table = BuildPairTable();
    return *table;
}

// Half-width katakana lie in the same order in both codes, so an offset is enough: 0xB1 is 0x10
// past 0xA1 and gives U+FF71.
char16_t SingleByteCharacter(unsigned char b) {
    if (b >= 0x20 && b <= 0x7E) return b;
    if (b >= 0xA1 && b <= 0xDF) return static_cast<char16_t>(0xFF61 + (b - 0xA1));
    if (b == '\t') return u'\t';
    return ByteText::BytePlaceholder;
}

}  // namespace

ByteText::ByteText() { Build(); }

ByteText::ByteText(std::string bytes) : bytes_(std::move(bytes)) { Build(); }

ByteText::ByteText(std::string bytes, std::vector<std::size_t> rowBreaks)
    : bytes_(std::move(bytes)), rowBreaks_(std::move(rowBreaks)) {
    Build();
}

// For the bytes "A\r\nB" the text is "A\nB", charByte_ becomes 0, 1, 2, 3, 4 and charWidget_ 0, 1,
// 1, 2, 3. CR and LF stay two characters at one widget position, and the last entry of each array
// is the end.
void ByteText::Build() {
    const PairTable& pairs = Pairs();
    const int n = static_cast<int>(bytes_.size());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data());

    charByte_.clear();
    charWidget_.clear();
    breaks_.clear();
    bareBreaks_.clear();
    charByte_.reserve(n + 1);
    charWidget_.reserve(n + 1);

    // Every character gives at most one UTF-16 unit, and every row break
    // one, so they bound the text.
    text_.resize(n + static_cast<int>(rowBreaks_.size()));
    QChar* out = text_.data();
    int w = 0;
    int i = 0;
    auto nextBreak = rowBreaks_.begin();
    while (i < n) {
        const unsigned char c = b[i];
        // Row breaks must be in ascending order. One that falls inside a pair or a CR LF takes
        // effect before the next character, several passed at once give a single "\n", and one at
        // byte 0 gives none. The added "\n" has no entry in the character arrays because no byte
        // stands behind it.
        if (nextBreak != rowBreaks_.end() && *nextBreak <= static_cast<std::size_t>(i)) {
            while (nextBreak != rowBreaks_.end() && *nextBreak <= static_cast<std::size_t>(i)) ++nextBreak;
            if (i > 0) {
                breaks_.push_back(w);
                bareBreaks_.push_back(w);
                out[w++] = QChar(u'\n');
            }
        }
        charByte_.push_back(i);
        charWidget_.push_back(w);
        if (c == '\r' || c == '\n') {
            breaks_.push_back(w);
            out[w++] = QChar(u'\n');
            if (c == '\r' && i + 1 < n && b[i + 1] == '\n') {
                // The LF of a CR LF shares the CR's "\n".
                charByte_.push_back(i + 1);
                charWidget_.push_back(w - 1);
                i += 2;
            } else {
                i += 1;
            }
        } else if (IsLeadByte(c) && i + 1 < n) {
            // A lead byte takes the next byte along even when the pair has no character, so one
            // placeholder then stands for two bytes. A lead byte at the very end is handled as a
            // single byte.
            const char16_t u = pairs[c << 8 | b[i + 1]];
            out[w++] = QChar(u != 0 ? u : ByteText::PairPlaceholder);
            i += 2;
        } else {
            out[w++] = QChar(SingleByteCharacter(c));
            i += 1;
        }
    }
    text_.truncate(w);
    // This end entry lets the length of the last character be computed like that of the others,
    // from the start of the next one.
    charByte_.push_back(n);
    charWidget_.push_back(w);
}

int ByteText::ByteOfCharacter(int ch) const { return charByte_[std::clamp(ch, 0, CharacterCount())]; }

int ByteText::CharacterOfByte(int byte) const {
    const int count = CharacterCount();
    if (byte <= 0) return 0;
    if (byte >= static_cast<int>(bytes_.size())) return count;
    // The last character starting at or before `byte`.
    const auto it = std::upper_bound(charByte_.begin(), charByte_.begin() + count, byte);
    return static_cast<int>(it - charByte_.begin()) - 1;
}

int ByteText::WidgetOfCharacter(int ch) const { return charWidget_[std::clamp(ch, 0, CharacterCount())]; }

// Where CR and LF share a position, the CR is found, so a range starting there takes in both
// bytes. On a "\n" added for a row break, the result is the first character of the next row.
int ByteText::CharacterOfWidget(int pos) const {
    pos = std::clamp(pos, 0, static_cast<int>(text_.size()));
    // Widget positions never decrease, and the sentinel equals text_.size().
    const auto it = std::lower_bound(charWidget_.begin(), charWidget_.end(), pos);
    return static_cast<int>(it - charWidget_.begin());
}

int ByteText::ByteOfWidget(int pos) const { return ByteOfCharacter(CharacterOfWidget(pos)); }

int ByteText::WidgetOfByte(int byte) const { return WidgetOfCharacter(CharacterOfByte(byte)); }

std::string ByteText::BytesOfWidgetRange(int from, int to) const {
    if (from > to) std::swap(from, to);
    const int begin = ByteOfWidget(from);
    const int end = ByteOfWidget(to);
    return bytes_.substr(begin, end - begin);
}

QString ByteText::TextOfWidgetRange(int from, int to) const {
    if (from > to) std::swap(from, to);
    from = std::clamp(from, 0, static_cast<int>(text_.size()));
    to = std::clamp(to, 0, static_cast<int>(text_.size()));
    QString out = text_.mid(from, to - from);
    for (int ch = CharacterOfWidget(from); ch < CharacterCount() && charWidget_[ch] < to; ++ch) {
        const int at = charWidget_[ch];
        const char16_t shown = text_.at(at).unicode();
        // The bytes 81 AC are a real character that looks the same as PairPlaceholder, so the
        // bytes decide which it is. Each replacement is one unit for one, which keeps the
        // positions valid for the removal of the added breaks below.
        const bool geta = ByteOfCharacter(ch + 1) - ByteOfCharacter(ch) == 2 &&
                          bytes_.compare(static_cast<std::size_t>(ByteOfCharacter(ch)), 2, "\x81\xAC") == 0;
        if (shown == BytePlaceholder || (shown == PairPlaceholder && !geta)) out[at - from] = QChar(0xFFFD);
    }
    // From the end, so that the positions before each stay as they are.
    const auto first = std::lower_bound(bareBreaks_.begin(), bareBreaks_.end(), from);
    const auto last = std::lower_bound(bareBreaks_.begin(), bareBreaks_.end(), to);
    for (auto it = last; it != first;) {
        --it;
        out.remove(*it - from, 1);
    }
    return out;
}

// Counts the breaks before pos, so a "\n" belongs to the row it ends: in "A\nB", position 1 is in
// row 0 and position 2 in row 1.
int ByteText::RowOfWidget(int pos) const {
    pos = std::clamp(pos, 0, static_cast<int>(text_.size()));
    return static_cast<int>(std::lower_bound(breaks_.begin(), breaks_.end(), pos) - breaks_.begin());
}

// A row starts just after the break before it; a row past the last one gives the end of the bytes.
int ByteText::RowStartByte(int row) const {
    if (row <= 0) return 0;
    if (row > static_cast<int>(breaks_.size())) return static_cast<int>(bytes_.size());
    return ByteOfWidget(breaks_[row - 1] + 1);
}

int ByteText::ColumnBytes(int widgetPos) const {
    return ByteOfWidget(widgetPos) - RowStartByte(RowOfWidget(widgetPos));
}

// Counts bytes and not characters, so a pair takes two columns. A tab goes on to the next multiple
// of TabColumns, even when it already stands on one.
int ByteText::DisplayColumn(int widgetPos) const {
    const int end = ByteOfWidget(widgetPos);
    int column = 0;
    for (int b = RowStartByte(RowOfWidget(widgetPos)); b < end; ++b) {
        column = bytes_[static_cast<std::size_t>(b)] == '\t' ? (column / TabColumns + 1) * TabColumns : column + 1;
    }
    return column;
}

}  // namespace soramit
