#include "core/convert/whole_line_pass.h"

#include "core/convert/commands.h"
#include "core/convert/rewrite.h"
#include "support/faulty_file_system.h"
#include "support/reference_converters.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::Hex;
using test::Op;
using test::ReadFile;
using test::ReferenceConvertFile;
using test::TempDir;

// The Japanese conversion's pass over `bytes` under `code`, as the rewrite
// command runs it; the work file's contents.
struct Pass {
    TempDir dir;
    OpenFile file;
    int switchedOff = 0;
    FileError error;
    explicit Pass(const std::string& bytes, FileSystem& fs = SystemFileSystem()) : file(fs) {
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        EXPECT_FALSE(file.ReopenFile());
        file.Reader().SetDisplayCodeSwitchedOff([this] { ++switchedOff; });
    }
    std::string Run(DisplayCode code, RewriteCommand command = RewriteCommand::Japanese) {
        file.SetDisplayCode(code);
        const auto transform = MakeTransform(command, 80);
        WorkFile work(file.Files(), dir.File("work"));
        error = WriteRewrite(file, LineNumber(1), *transform, work);
        return FileExists(dir.File("work")) ? ReadFile(dir.File("work")) : std::string();
    }
};

// `unit` repeated from offset `shift` on, cut to `length` bytes that end in
// `end`.
std::string LongLine(const std::string& unit, std::size_t shift, std::size_t length, const std::string& end = "\r\n") {
    std::string line;
    while (line.size() < shift + length) line += unit;
    return line.substr(shift, length - end.size()) + end;
}

// Lines whose machines carry state from byte to byte.  Every shift of the
// unit is tried, so the reader's cuts (at 1,024, 2,048, … bytes from the
// line start) fall inside each escape sequence and each pair, and the
// line end falls inside them too; a CR LF line end is cut between CR and
// LF in lines of 1,025 bytes, and stands just after a cut in lines of 1,026.
struct UnitCase {
    DisplayCode code;
    const char* name;
    std::string unit;
    std::string end;    // the long line's line end
    std::string after;  // the line after it
};

const std::vector<UnitCase>& UnitCases() {
    static const std::vector<UnitCase> cases = {
        {DisplayCode::Euc, "pairs of both parities between ASCII",
         "\xA4\xA2\xB0\xA1"
         "a\xD3\xFE",
         "\r\n", "\xA4\xA2\r\n"},
        {DisplayCode::Jis, "escape in, pairs, escape out, a byte", "\x1B$B0!$\"\x1B(Ba", "\r\n", "\x1B$B0!\x1B(B\r\n"},
        {DisplayCode::Jis, "odd runs leave the second byte pending", "\x1B$B0\x1B(Ba", "\r\n", "b\r\n"},
        {DisplayCode::Percent, "escapes between text, LF", "%82%A0x", "\n", "41\n"},
        {DisplayCode::Percent, "escapes between text, CR LF", "%82%A0x", "\r\n", "41\r\n"},
        {DisplayCode::Repair, "pairs, a lone CR, a bad lead, a tab",
         "\x82\xA0"
         "a\r\t\xE5 \x82",
         "\r\n", "\x82\xA0\r\n"},
    };
    return cases;
}

TEST(WholeLinePass, LongLinesConvertAsWholeLines) {
    for (const UnitCase& c : UnitCases()) {
        for (const std::size_t length : {1023, 1024, 1025, 1026, 5000}) {
            for (std::size_t shift = 0; shift < c.unit.size(); ++shift) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes, shift " +
                             std::to_string(shift));
                const std::string line = LongLine(c.unit, shift, length, c.end);
                const std::string bytes = "first\r\n" + line + c.after;
                Pass pass(bytes);
                const std::string got = pass.Run(c.code);
                ASSERT_FALSE(pass.error) << pass.error.text;
                ASSERT_EQ(Hex(got), Hex(ReferenceConvertFile(c.code, bytes)));
                // An EUC lead byte cut off by the line end takes the CR as
                // its second byte, which fails.
                const bool fails = !test::ReferenceConvert(c.code, line, c.after);
                EXPECT_EQ(pass.file.DisplayCode(), fails ? DisplayCode::Standard : c.code);
                EXPECT_EQ(pass.switchedOff, fails ? 1 : 0);
            }
        }
    }
}

// A last line without a line end, cut by the reader right at the file's end,
// still ends: what the machine holds comes out.
TEST(WholeLinePass, TheFileEndEndsTheLastLine) {
    struct EndCase {
        DisplayCode code;
        std::string last;  // the last bytes of the file
    };
    const std::vector<EndCase> cases = {
        {DisplayCode::Repair, "\x82\xA0\x82"},
        {DisplayCode::Repair, "\r"},
        {DisplayCode::Percent, "%4"},
        {DisplayCode::Jis, "\x1B$B0!\x1B("},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(Hex(c.last));
        const std::string bytes = "a\n" + std::string(2048 - c.last.size(), 'x') + c.last;
        Pass pass(bytes);
        const std::string got = pass.Run(c.code);
        ASSERT_FALSE(pass.error) << pass.error.text;
        EXPECT_EQ(Hex(got), Hex(ReferenceConvertFile(c.code, bytes)));
    }
}

// A line that fails to convert is written whole as it is, and so is the rest
// of the file, whether the failure lies in the first piece of a long line,
// in a pair split by a cut, in a later piece, or past the work file's buffer.
TEST(WholeLinePass, ALineThatFailsIsWrittenWholeAndTheCodeSwitchedOff) {
    struct FailCase {
        const char* name;
        DisplayCode code;
        std::string good;  // filler that converts
        std::string bad;   // bytes whose conversion fails
        std::size_t at;    // where in the long line they stand
        std::size_t length;
    };
    const std::string jisIn = "\x1B$B";
    const std::vector<FailCase> cases = {
        {"EUC, first piece", DisplayCode::Euc, "\xA4\xA2", "\xA1\x60", 100, 3000},
        {"EUC, pair split by the cut", DisplayCode::Euc, "\xA4\xA2", "a\xA1\x60", 1022, 3000},
        {"EUC, third piece", DisplayCode::Euc, "\xA4\xA2", "\xA1\x60", 2500, 3000},
        {"JIS, pair split by the cut", DisplayCode::Jis, "ab", jisIn + "1\xE0", 1020, 1500},
        {"EUC, past the work file's buffer", DisplayCode::Euc, "\xA4\xA2", "\xA4\x01", 399'000, 400'000},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string line = LongLine(c.good, 0, c.length);
        line.replace(c.at, c.bad.size(), c.bad);
        const std::string before = std::string(3000, 'x') + "\r\n" + LongLine(c.good, 1, 2000);
        const std::string after = LongLine(c.good, 0, 1500) + "end";
        Pass pass(before + line + after);
        const std::string got = pass.Run(c.code);
        ASSERT_FALSE(pass.error) << pass.error.text;
        const std::string converted = ReferenceConvertFile(c.code, before);
        ASSERT_EQ(got.size(), converted.size() + line.size() + after.size());
        EXPECT_EQ(Hex(got.substr(0, converted.size())), Hex(converted));
        EXPECT_TRUE(got.substr(converted.size()) == line + after) << "not unconverted after the failure";
        EXPECT_EQ(pass.file.DisplayCode(), DisplayCode::Standard);
        EXPECT_EQ(pass.switchedOff, 1);
    }
}

// The other passes and the page still read a long line in pieces of 1,024
// bytes, each converted on its own.
TEST(WholeLinePass, OtherPassesKeepThePieces) {
    const std::string line = LongLine("\x1B$B0!\x1B(Ba", 0, 1100);
    Pass pass(line);
    const std::string got = pass.Run(DisplayCode::Jis, RewriteCommand::MimeDecode);
    ASSERT_FALSE(pass.error) << pass.error.text;
    const std::string second = test::ReferenceConvert(DisplayCode::Jis, line.substr(1024)).value();
    EXPECT_EQ(Hex(got), Hex(test::ReferenceConvert(DisplayCode::Jis, line.substr(0, 1024)).value() + second));
    const auto page = pass.file.ReadLine(LineNumber(2));
    ASSERT_TRUE(page);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<const char*>(page->data()), static_cast<std::size_t>(page->length))),
              Hex(second));
}

// Every failing read, write or cut of a pass with a failing line longer
// than the work file's buffer: reported, no work file left.
TEST(WholeLinePass, FailedReadsAndWritesAreReported) {
    std::string line = LongLine("\xA4\xA2", 0, 300'000);
    line.replace(299'000, 2, "\xA1\x60");
    const std::string bytes = "%\r\n" + line + "%";
    FaultyFileSystem counter;
    {
        Pass clean(bytes, counter);
        counter.ResetCounts();
        ASSERT_EQ(clean.Run(DisplayCode::Euc), ReferenceConvertFile(DisplayCode::Euc, bytes));
        ASSERT_EQ(counter.Calls(Op::Truncate), 1);
    }
    for (const Op op : {Op::Read, Op::Write, Op::Truncate}) {
        for (int nth = 1; nth <= counter.Calls(op); ++nth) {
            SCOPED_TRACE(std::string(test::OpName(op)) + " #" + std::to_string(nth));
            FaultyFileSystem fs;
            Pass pass(bytes, fs);
            fs.ResetCounts();
            fs.FailAt(op, nth, op == Op::Write ? ENOSPC : EIO);
            pass.Run(DisplayCode::Euc);
            EXPECT_TRUE(pass.error);
            EXPECT_FALSE(FileExists(pass.dir.File("work")));
        }
    }
}

}  // namespace
}  // namespace soramit
