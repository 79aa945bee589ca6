/*
 * Feeds short byte strings through the line transforms and compares the result with the exact
 * bytes expected. Apply stands in for the pass: it puts each line in a buffer, tells the sink that
 * a line begins, calls Transform, and then leaves out as many following lines as the call returns.
 * MemorySink gathers the output and remembers where the last writing line began, so a transform
 * can take that line back. That works only if NewLine comes before each Transform call. Byte
 * results are mostly compared through Hex, which keeps control and double-byte characters readable
 * in a failure.
 */
#include "core/convert/transforms.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace soramit {
namespace {

using test::Hex;

// Collects the output in memory, with the same take-back rule as the work file.
class MemorySink final : public LineSink {
public:
    std::string bytes;
    // More than this many bytes fail the write (a transform that would never
    // stop writing ends there).
    std::size_t limit = 1 << 20;
    // Leaves lastStart_ alone: a line that makes no Write call does not move the point that
    // TakeBackLast cuts to.
    void NewLine() override { started_ = false; }
    // Only the first write after NewLine moves lastStart_, so several writes for one line are
    // taken back together. A write of zero bytes moves it too. The limit is checked first, so a
    // refused write changes nothing.
    FileError Write(const std::uint8_t* p, std::size_t n) override {
        if (bytes.size() + n > limit) return FileError::Message("too much written");
        if (!started_) {
            lastStart_ = bytes.size();
            started_ = true;
        }
        bytes.append(reinterpret_cast<const char*>(p), n);
        return {};
    }
    // lastStart_ is never past the end of bytes, so resize only shortens. A second call with no
    // write in between cuts nothing, and neither does a call before the first write.
    FileError TakeBackLast() override {
        bytes.resize(lastStart_);
        started_ = false;
        return {};
    }

private:
    bool started_ = false;
    std::size_t lastStart_ = 0;
};

// Runs a transform over lines the way the pass does: line by line, skipping
// as the transform asks.  `after` is what the buffer holds past each line.
std::string Apply(LineTransform& t, const std::vector<std::string>& lines, const std::string& after = "") {
    MemorySink sink;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineBytes buffer;
        // The buffer holds the line and `after`, but the LineView gets the length of the line
        // alone, so a transform can look past its line as it could in a real buffer. Both together
        // must fit in buffer.data, as the copy does not check.
        const std::string held = lines[i] + after;
        std::memcpy(buffer.data.data(), held.data(), held.size());
        buffer.size = static_cast<int>(held.size());
        sink.NewLine();
        FileError err;
        const int skip = t.Transform(LineView{buffer, static_cast<int>(lines[i].size())}, sink, &err);
        EXPECT_FALSE(err);
        // The loop's own ++i still follows: 0 goes on to the next line, 2 leaves out two. A skip
        // past the last line just ends the loop.
        i += static_cast<std::size_t>(skip);
    }
    return sink.bytes;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string A = "\x82\xA0";  // あ

TEST(Transforms, LineEnds) {
    OneByteNewlineTransform one;
    TwoByteNewlineTransform two;
    struct Case {
        const char* name;
        LineTransform* t;
        std::vector<std::string> lines;
        std::string expected;
    };
    // The two-byte transform puts a CR before the final LF whatever stands in front of it, which
    // is why "a\r\n" becomes "a\r\r\n". The one-byte transform drops a CR only when an LF follows.
    const std::vector<Case> cases = {
        {"CR LF to LF", &one, {"ab\r\n", "c\r\n"}, "ab\nc\n"},
        {"a lone LF keeps its text", &one, {"ab\n"}, "ab\n"},
        {"a last line without line end", &one, {"a\r\n", "b"}, "a\nb"},
        {"a lone CR line", &one, {"a\r"}, "a\r"},
        {"LF to CR LF", &two, {"ab\n", "c\n"}, "ab\r\nc\r\n"},
        {"CR LF gets one more CR", &two, {"a\r\n"}, "a\r\r\n"},
        {"no final LF is kept", &two, {"ab"}, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Apply(*c.t, c.lines)), Hex(c.expected)) << c.name;

    // Two-byte then one-byte gives back a file with one-byte line ends.
    const std::vector<std::string> lf = {"x\n", "yy\n", "\n", "z"};
    const std::string doubled = Apply(two, lf);
    std::vector<std::string> back;
    std::size_t pos = 0;
    while (pos < doubled.size()) {
        // Each piece keeps its LF, and a tail without one runs to the end. The doubled text has 10
        // bytes and is cut at 3, 7, 9 and 10.
        const std::size_t e = doubled.find('\n', pos);
        const std::size_t end = e == std::string::npos ? doubled.size() : e + 1;
        back.push_back(doubled.substr(pos, end - pos));
        pos = end;
    }
    EXPECT_EQ(Apply(one, back), "x\nyy\n\nz");
}

TEST(Transforms, WordWrap) {
    struct Case {
        const char* name;
        int width;
        std::string line;
        std::string expected;
    };
    // Width counts bytes, and only a closing CR LF is left out of the count. With width 5, "abcd"
    // plus a two-byte character would need 6, so the break comes after 4. With width 4, the LF of
    // "abcd\n" is a fifth byte of text and moves to a piece of its own.
    const std::vector<Case> cases = {
        {"80 bytes stay", 80, std::string(80, 'a') + "\r\n", std::string(80, 'a') + "\r\n"},
        {"81 bytes break", 80, std::string(81, 'a') + "\r\n", std::string(80, 'a') + "\r\na\r\n"},
        {"45 double-byte characters", 80, Repeat(A, 45) + "\r\n", Repeat(A, 40) + "\r\n" + Repeat(A, 5) + "\r\n"},
        {"a character never straddles", 5, "abcd" + A + "\r\n", "abcd\r\n" + A + "\r\n"},
        {"width 3 with two characters", 3, A + A + "\r\n", A + "\r\n" + A + "\r\n"},
        {"a lone LF counts as text", 4, "abcd\n", "abcd\r\n\n"},
        {"an empty line", 4, "\r\n", "\r\n"},
        {"a single byte", 4, "\n", "\n"},
        {"several pieces", 3, "abcdefgh\r\n", "abc\r\ndef\r\ngh\r\n"},
        {"a line without line end", 2, "abcde", "ab\r\ncd\r\ne"},
    };
    for (const Case& c : cases) {
        WordWrapTransform t(c.width);
        EXPECT_EQ(Hex(Apply(t, {c.line})), Hex(c.expected)) << c.name;
    }
}

// A width below 2 could hold no double-byte character: it counts as 2, and
// the line is cut as with width 2 instead of being written without end.
TEST(Transforms, WordWrapBelowTwoBytesWrapsAtTwo) {
    const std::string line = A + "xyz\r\n";
    for (const int width : {1, 0, -5}) {
        WordWrapTransform t(width);
        EXPECT_EQ(Hex(Apply(t, {line})), Hex(A + "\r\nxy\r\nz\r\n")) << "width " << width;
    }
}

TEST(Transforms, PercentDecodeReadsPastTheLine) {
    PercentDecodeTransform t;
    EXPECT_EQ(Apply(t, {"100%41\r\n"}), "100A\r\n");
    EXPECT_EQ(Hex(Apply(t, {"%82%A0\r\n"})), Hex(A + "\r\n"));
    EXPECT_EQ(Hex(Apply(t, {"%e3\n"})), "E3 0A");
    EXPECT_EQ(Apply(t, {"plain line\n"}), "plain line\n");
    // "%" before the line feed takes the LF and the next line's first byte.
    EXPECT_EQ(Hex(Apply(t, {"ab%\n"}, "4next")), Hex(std::string("ab\x00", 3)));
    // The G ends the number after one digit, giving 0x04 and not 0x40, yet all three characters
    // are used up.
    EXPECT_EQ(Hex(Apply(t, {"%4G\n"})), "04 0A");
}

DeleteEntry Entry(const std::string& text, int count) {
    DeleteEntry e;
    e.text = DeleteField(text);
    e.lineCount = static_cast<std::int16_t>(count);
    return e;
}

TEST(Transforms, DeleteLines) {
    const std::string member = "\x81\x9C\x81\x9C\x89\xEF\x88\xF5";  // ●●会員
    std::vector<std::string> lines;
    for (int i = 1; i <= 15; ++i)
        lines.push_back(i == 10 ? member + " notice\r\n" : "line " + std::to_string(i) + "\r\n");
    lines.push_back("x " + member + "\r\n");
    {
        DeleteLinesTransform t({Entry(member, 3)});
        std::string expected;
        for (int i = 1; i <= 15; ++i) {
            if (i < 10 || i > 12) expected += lines[static_cast<std::size_t>(i - 1)];
        }
        expected += lines.back();  // the string in the middle of a line does not match
        EXPECT_EQ(Apply(t, lines), expected);
    }
    {
        // The first entry in list order decides; trailing blanks are ignored,
        // leading blanks must be there; a blank entry matches nothing.
        DeleteLinesTransform t({Entry("   ", 5), Entry("line 2  ", 2), Entry("line", 1), Entry(" line", 9)});
        EXPECT_EQ(Apply(t, {"line 1\n", "line 2\n", "line 3\n", "zzz\n", "line 4\n"}), "zzz\n");
    }
    {
        // Characters are compared, not bytes: a string ending in a lead byte
        // does not match the double-byte character that starts with it.
        DeleteLinesTransform t({Entry("a\x82", 1)});
        EXPECT_EQ(Hex(Apply(t, {"a\x82\xA0\n", "a\x82\n"})), Hex("a\x82\xA0\na\x82\n"));
    }
    {
        // A count below 1 still removes just the matching line.
        DeleteLinesTransform t({Entry("x", 0)});
        EXPECT_EQ(Apply(t, {"x1\n", "y\n", "x2\n"}), "y\n");
    }
}

// These six markers are 18 bytes long, the least the clean-up matches on. SpacedError has 19:
// ErrorMarker with a blank after its first two bytes.
const std::string ReadMarker = "\x93\xC7\x82\xDD\x82\xBD\x82\xA2\x8D\x80\x96\xDA\x82\xCC\x94\xD4\x8D\x86";
const std::string OrderMarker = "\x93\x6F\x98\x5E\x8F\x87\x82\xC9\x82\xDD\x82\xE9\x82\xC6\x82\xAB\x82\xCD";
const std::string MuffinMarker = "\x81\x9C\x81\x9C\x81\x9C\x82\x6C\x82\x74\x82\x65\x82\x65\x82\x68\x82\x6D";
const std::string BoardMarker = "\x81\x9C\x81\x9C\x81\x40\x89\xEF\x88\xF5\x83\x7B\x81\x5B\x83\x68\x81\x40";
const std::string GuestMarker = "\x81\x9C\x81\x9C\x20\x20\x89\xEF\x88\xF5\x82\xC6\x83\x51\x83\x58\x83\x67";
const std::string ErrorMarker = "\x23\x23\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42";
const std::string SpacedError = "\x23\x23\x20\x93\xFC\x97\xCD\x83\x47\x83\x89\x81\x5B\x82\xC5\x82\xB7\x81\x42";

TEST(Transforms, BoardCleanUp) {
    const std::string sep = BoardSeparator();
    ASSERT_EQ(sep.size(), 78u);
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string expected;
    };
    // The numbered or lettered lines after a marker are the ones its block swallows: five for read
    // and board, one for order, three for muffin and guest, six for the input error. Order, board
    // and error also remove the line before. Board and guest leave no separator.
    const std::vector<Case> cases = {
        {"read marker first",
         {ReadMarker + "(1-9)\r\n", "a\r\n", "b\r\n", "c\r\n", "d\r\n", "e\r\n", "kept\r\n"},
         sep + "kept\r\n"},
        {"order marker takes back the line before", {"X\r\n", OrderMarker + "\r\n", "Y\r\n", "Z\r\n"}, sep + "Z\r\n"},
        {"muffin keeps the line before",
         {"X\r\n", MuffinMarker + "\r\n", "1\r\n", "2\r\n", "3\r\n", "W\r\n"},
         "X\r\n" + sep + "W\r\n"},
        {"board menu takes back and writes nothing",
         {"X\r\n", BoardMarker + "\r\n", "1\r\n", "2\r\n", "3\r\n", "4\r\n", "5\r\n", "W\r\n"},
         "W\r\n"},
        {"guest keeps and writes nothing",
         {"X\r\n", GuestMarker + "\r\n", "1\r\n", "2\r\n", "3\r\n", "W\r\n"},
         "X\r\nW\r\n"},
        {"input error with a blank",
         {"X\r\n", SpacedError + "\r\n", "1\r\n", "2\r\n", "3\r\n", "4\r\n", "5\r\n", "6\r\n", "W\r\n"},
         sep + "W\r\n"},
        {"two markers: the second takes back the first's separator",
         {"X\r\n", MuffinMarker + "\r\n", "1\r\n", "2\r\n", "3\r\n", OrderMarker + "\r\n", "Y\r\n", "Z\r\n"},
         "X\r\n" + sep + "Z\r\n"},
        {"after a marker that wrote nothing nothing more is taken back",
         {"X\r\n", GuestMarker + "\r\n", "1\r\n", "2\r\n", "3\r\n", OrderMarker + "\r\n", "Y\r\n"},
         "X\r\n" + sep},
        {"a marker shorter than 18 bytes never matches",
         {ReadMarker.substr(0, 16) + "\r\n"},
         ReadMarker.substr(0, 16) + "\r\n"},
        {"take back at the very start", {OrderMarker + "\r\n", "Y\r\n", "Z\r\n"}, sep + "Z\r\n"},
        {"a block running past the end", {"X\r\n", ErrorMarker + "\r\n", "1\r\n"}, sep},
    };
    for (const Case& c : cases) {
        // A new transform for each case, and a new sink inside Apply, so no case can take back
        // another's output.
        BoardCleanUpTransform t;
        EXPECT_EQ(Hex(Apply(t, c.lines)), Hex(c.expected)) << c.name;
    }
}

}  // namespace
}  // namespace soramit
