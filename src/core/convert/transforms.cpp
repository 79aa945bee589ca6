/*
 * Turns one line at a time into its rewritten form and writes it to a LineSink. RunRewritePass
 * calls Transform for the lines in file order; the result is the number of following lines to
 * drop, and a failed write is passed back through *error, which ends the pass whatever the result
 * is. A transform may write in several pieces, since the sink counts everything up to its next
 * NewLine as one line. The board clean-up also depends on that bookkeeping, because it can take
 * back the line written before the current one.
 */
#include "core/convert/transforms.h"

#include "core/text/converters.h"
#include "core/text/shift_jis.h"

#include <cstring>

namespace soramit {

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

FileError WriteBytes(LineSink& out, const void* bytes, std::size_t n) {
    return out.Write(static_cast<const std::uint8_t*>(bytes), n);
}

const std::uint8_t CrLf[2] = {CR, LF};

}  // namespace

int CopyTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    *error = WriteBytes(out, line.data(), static_cast<std::size_t>(line.length));
    return 0;
}

int ConvertedLinesTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    *error = WriteBytes(out, line.data(), static_cast<std::size_t>(line.length));
    return 0;
}

// Only a CR LF pair is shortened; a lone CR or LF is copied as it is. RunLineEndPass makes the
// same change directly on the raw bytes, so the two must stay in step.
int OneByteNewlineTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const int n = line.length;
    if (n >= 2 && p[n - 2] == CR && p[n - 1] == LF) {
        *error = WriteBytes(out, p, static_cast<std::size_t>(n - 2));
        if (!*error) *error = WriteBytes(out, &LF, 1);
    } else {
        *error = WriteBytes(out, p, static_cast<std::size_t>(n));
    }
    return 0;
}

int TwoByteNewlineTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const int n = line.length;
    // Only the last byte is looked at, so a line without a final LF, such as a piece of a long
    // line, goes out unchanged.
    if (n >= 1 && p[n - 1] == LF) {
        *error = WriteBytes(out, p, static_cast<std::size_t>(n - 1));
        if (!*error) *error = WriteBytes(out, CrLf, 2);
    } else {
        *error = WriteBytes(out, p, static_cast<std::size_t>(n));
    }
    return 0;
}

// Cuts a line into pieces of at most width_ bytes, each followed by CR LF, without splitting a
// two-byte character. Needs a width of at least 2: with less, a two-byte character would never fit
// and the loop would not advance.
int WordWrapTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const int length = line.length;
    const int w = width_;
    // A final CR LF does not count towards the width, so 80 bytes of text and CR LF stay whole at
    // width 80.
    const int text = (length >= 2 && p[length - 2] == CR && p[length - 1] == LF) ? length - 2 : length;
    // Characters from the line start: a lead byte takes the byte after it.
    auto charWidth = [&](int at) { return (IsLeadByte(p[at]) && at + 1 < length) ? 2 : 1; };
    int written = 0;
    const int half = w / 2;
    while (written + w < text) {
        int piece = 0;
        // The first w / 2 characters take at most w bytes even when all are two bytes wide, so
        // they need no check against the width.
        for (int c = 0; c < half; ++c) piece += charWidth(written + piece);
        while (written + piece < length) {
            const int next = charWidth(written + piece);
            // A two-byte character that would cross the width moves to the next piece: at width
            // 80, after 79 single bytes, the piece ends at 79.
            if (piece + next > w) break;
            piece += next;
        }
        if ((*error = WriteBytes(out, p + written, static_cast<std::size_t>(piece)))) return 0;
        if ((*error = WriteBytes(out, CrLf, 2))) return 0;
        written += piece;
    }
    *error = WriteBytes(out, p + written, static_cast<std::size_t>(length - written));
    return 0;
}

int PercentDecodeTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const int length = line.length;
    if (std::memchr(p, '%', static_cast<std::size_t>(length)) == nullptr) {
        *error = WriteBytes(out, p, static_cast<std::size_t>(length));
        return 0;
    }
    // PercentDecode changes the bytes and the length in place, so it gets a copy and the reader's
    // line stays as it was.
    LineBytes copy;
    std::memcpy(copy.data.data(), p, static_cast<std::size_t>(line.buffer.size));
    copy.size = line.buffer.size;
    int decoded = length;
    PercentDecode(copy, decoded);
    *error = WriteBytes(out, copy.data.data(), static_cast<std::size_t>(decoded));
    return 0;
}

DeleteLinesTransform::DeleteLinesTransform(const std::vector<DeleteEntry>& entries) {
    for (const DeleteEntry& entry : entries) {
        Prefix prefix{entry.Match(), 0, entry.lineCount};
        // Counts the string's characters; a lead byte at its very end counts as one, since nothing
        // follows it.
        for (std::size_t i = 0; i < prefix.text.size(); ++prefix.characters) {
            i += (IsLeadByte(static_cast<std::uint8_t>(prefix.text[i])) && i + 1 < prefix.text.size()) ? 2 : 1;
        }
        prefixes_.push_back(std::move(prefix));
    }
}

int DeleteLinesTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const int length = line.length;
    // The first entry that matches decides, so the order of the entries matters when several fit
    // the same line.
    for (const Prefix& prefix : prefixes_) {
        const std::string& s = prefix.text;
        // An empty string would match every line, and the size test keeps memcmp within the line.
        if (s.empty() || s.size() > static_cast<std::size_t>(length) || std::memcmp(p, s.data(), s.size()) != 0) {
            continue;
        }
        // The bytes match; the line's first characters, as many as the
        // string has, must also end where the string ends.
        int bytes = 0;
        // If the string ends in a lead byte, the line's character there takes two bytes: for a
        // string of the single byte 0x83 and a line starting 0x83 0x41, bytes becomes 2 against a
        // size of 1, and the line is kept.
        for (int c = 0; c < prefix.characters && bytes < length; ++c) {
            bytes += (IsLeadByte(p[bytes]) && bytes + 1 < length) ? 2 : 1;
        }
        if (static_cast<std::size_t>(bytes) == s.size()) {
            // A block is at least the matching line itself.
            return prefix.lineCount > 1 ? prefix.lineCount - 1 : 0;
        }
    }
    *error = WriteBytes(out, p, static_cast<std::size_t>(length));
    return 0;
}

std::string BoardSeparator() {
    std::string s;
    // 38 two-byte characters, 76 bytes before the line end.
    for (int i = 0; i < 38; ++i) s += "\x84\x9F";
    return s + "\r\n";
}

namespace {

// What to do at a line that starts with text: drop that line and the dropAfter lines after it,
// with takeBack also remove the line written before it, and with separator put a rule in their
// place.
struct BoardMarker {
    const char* text;  // 18 bytes of Shift-JIS
    int dropAfter;
    bool takeBack;
    bool separator;
};

const BoardMarker Markers[] = {
    // ##入力エラーです。
    {"\x23\x23\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42", 6, true, true},
    // 登録順にみるときは
    {"\x93\x6F\x98\x5E\x8F\x87\x82\xC9\x82\xDD\x82\xE9\x82\xC6\x82\xAB\x82\xCD", 1, true, true},
    // 読みたい項目の番号
    {"\x93\xC7\x82\xDD\x82\xBD\x82\xA2\x8D\x80\x96\xDA\x82\xCC\x94\xD4\x8D\x86", 5, true, true},
    // ●●　会員ボード　
    {"\x81\x9C\x81\x9C\x81\x40\x89\xEF\x88\xF5\x83\x7B\x81\x5B\x83\x68\x81\x40", 5, true, false},
    // ●●●ＭＵＦＦＩＮ
    {"\x81\x9C\x81\x9C\x81\x9C\x82\x6C\x82\x74\x82\x65\x82\x65\x82\x68\x82\x6D", 3, false, true},
    // ●●  会員とゲスト
    {"\x81\x9C\x81\x9C\x20\x20\x89\xEF\x88\xF5\x82\xC6\x83\x51\x83\x58\x83\x67", 3, false, false},
};
// ## 入力エラーです。 (with a blank) counts as the first marker.
const char* const SpacedInputError = "\x23\x23\x20\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42";
// The comparison length for each marker; a text of any other length in the table would break the
// memcmp below.
constexpr std::size_t MarkerBytes = 18;

}  // namespace

int BoardCleanUpTransform::Transform(const LineView& line, LineSink& out, FileError* error) {
    const std::uint8_t* p = line.data();
    const std::size_t length = static_cast<std::size_t>(line.length);
    // One byte more than a marker, because the spaced form is 19 bytes long; any other key is cut
    // back to 18.
    std::string key(reinterpret_cast<const char*>(p), std::min<std::size_t>(length, MarkerBytes + 1));
    if (key == SpacedInputError) {
        key = Markers[0].text;
    } else if (key.size() > MarkerBytes) {
        key.resize(MarkerBytes);
    }
    for (const BoardMarker& m : Markers) {
        // A line shorter than 18 bytes leaves a short key and matches no marker.
        if (key.size() != MarkerBytes || std::memcmp(key.data(), m.text, MarkerBytes) != 0) continue;
        // Must come before the write below: the first write of a line moves the sink's last line
        // start, and taking back would then remove the new output instead of the previous line.
        if (m.takeBack && (*error = out.TakeBackLast())) return 0;
        if (m.separator) {
            const std::string sep = BoardSeparator();
            *error = WriteBytes(out, sep.data(), sep.size());
        } else {
            // Nothing is written, but it still counts as the last line: a
            // later marker then takes back nothing.
            *error = WriteBytes(out, nullptr, 0);
        }
        return m.dropAfter;
    }
    *error = WriteBytes(out, p, length);
    return 0;
}

}  // namespace soramit
