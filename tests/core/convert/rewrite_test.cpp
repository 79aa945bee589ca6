#include "core/convert/rewrite.h"

#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/files/replace.h"
#include "support/faulty_file_system.h"
#include "support/no_top_line.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::Op;
using test::ReadFile;
using test::TempDir;

struct Opened {
    TempDir dir;
    OpenFile file;
    std::string work;
    // limit: the lines the index holds, as for a file that grew after it
    // was opened (the pass reads on to the real end).
    explicit Opened(const std::string& bytes, FileSystem& fs = SystemFileSystem(), std::int32_t limit = MaxLineCount)
        : file(fs) {
        file.SetLineLimit(limit);
        file.SetOpenFileName(dir.Write("LOG.TXT", bytes));
        EXPECT_FALSE(file.ReopenFile());
        work = dir.File("Temp.log");
    }
    std::string Rewrite(LineTransform& t, std::int32_t first = 1) {
        WorkFile out(file.Files(), work);
        const FileError err = WriteRewrite(file, LineNumber(first), t, out);
        EXPECT_FALSE(err) << err.text;
        return ReadFile(work);
    }
};

std::string Lines(int from, int to, const char* end = "\n") {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + end;
    return s;
}

TEST(RewritePass, CoversLinesPastTheIndexLimit) {
    Opened o(Lines(1, 70000), SystemFileSystem(), MaxLines);
    ASSERT_EQ(o.file.LineCount(), MaxLines);
    TwoByteNewlineTransform t;
    // The page's top line is the caller's; the pass keeps its own cursor.
    static_assert(!test::HasTopLine<OpenFile>);
    EXPECT_EQ(o.Rewrite(t), Lines(1, 70000, "\r\n"));
}

TEST(RewritePass, ABlockRunsOnPastTheIndexLimit) {
    Opened o(Lines(1, 65525), SystemFileSystem(), MaxLines);
    DeleteEntry e;
    e.text = DeleteField("65519");
    e.lineCount = 5;
    DeleteLinesTransform t({e});
    EXPECT_EQ(o.Rewrite(t), Lines(1, 65518) + Lines(65524, 65525));
}

TEST(RewritePass, FirstLineAndEmptyFiles) {
    {
        Opened o(Lines(1, 48, "\r\n"));
        BoardCleanUpTransform t;
        EXPECT_EQ(o.Rewrite(t, 49), "");
    }
    {
        Opened o(Lines(1, 50, "\r\n"));
        BoardCleanUpTransform t;
        EXPECT_EQ(o.Rewrite(t, 49), "49\r\n50\r\n");
    }
    {
        Opened o("");
        CopyTransform t;
        EXPECT_EQ(o.Rewrite(t), "");
        EXPECT_TRUE(FileExists(o.work));
    }
    {
        Opened o("last line without end");
        OneByteNewlineTransform t;
        EXPECT_EQ(o.Rewrite(t), "last line without end");
    }
}

TEST(RewritePass, DisplayCodeAppliesToTheLines) {
    Opened o("\xA4\xA2\r\n\xB0\xA1\r\n");
    o.file.SetDisplayCode(DisplayCode::Euc);
    CopyTransform t;
    EXPECT_EQ(o.Rewrite(t), "\x82\xA0\r\n\x88\x9F\r\n");
}

// The same transform, seen by the pass as one that rewrites more than line
// ends, so that the pass hands it every line.
class LineByLine final : public LineTransform {
public:
    explicit LineByLine(LineTransform& inner) : inner_(inner) {}
    int Transform(const LineView& line, LineSink& out, FileError* error) override {
        return inner_.Transform(line, out, error);
    }

private:
    LineTransform& inner_;
};

// The line-end rewrites take the lines straight from the reader's buffer;
// they must write what the transforms write line by line: lines cut at
// 1,024 bytes (a CR LF split by the cut stays), CR as the line end, a last
// line without an end, empty lines, past the buffer's refills.
TEST(RewritePass, LineEndRewritesWriteWhatTheTransformsWrite) {
    const std::string long1023(1022, 'x');
    const std::string cases[] = {
        "",
        "a\r\nb\r\n\r\nc",
        "\n\n\r\r\n\r",
        long1023 + "\r\n" + long1023 + "y\r\n" + long1023 + "yz\r\n" + long1023 + "\n",
        Lines(1, 80000, "\r\n"),
        Lines(1, 80000, "\n") + "tail",
    };
    for (const std::uint8_t lineEnd : {LineFeed, CarriageReturn}) {
        for (const std::string& bytes : cases) {
            Opened o(bytes);
            o.file.SetLineEndChar(lineEnd);
            ASSERT_FALSE(o.file.ReopenFile());
            OneByteNewlineTransform one;
            TwoByteNewlineTransform two;
            for (LineTransform* t : {static_cast<LineTransform*>(&one), static_cast<LineTransform*>(&two)}) {
                const std::string direct = o.Rewrite(*t);
                std::remove(o.work.c_str());
                LineByLine each(*t);
                const std::string lineByLine = o.Rewrite(each);
                std::remove(o.work.c_str());
                EXPECT_EQ(direct, lineByLine) << bytes.size() << " bytes, line end " << int(lineEnd);
            }
        }
    }
}

TEST(WorkFile, TakingBackCutsTheFile) {
    TempDir dir;
    for (const std::int64_t keep : {299'990, 10, 0}) {
        const std::string path = dir.File("w" + std::to_string(keep));
        WorkFile w(SystemFileSystem(), path);
        ASSERT_FALSE(w.Create());
        const std::string big(300'000, 'b');
        ASSERT_FALSE(w.Write(big.data(), big.size()));
        ASSERT_FALSE(w.TruncateTo(keep));
        ASSERT_FALSE(w.Write("X", 1));
        ASSERT_FALSE(w.Finish(0644));
        EXPECT_EQ(ReadFile(path), big.substr(0, static_cast<std::size_t>(keep)) + "X") << keep;
    }
}

// Every failing step of the pass: reported, no work file left, the open
// file unchanged.
TEST(RewritePass, FailuresLeaveNoWorkFile) {
    const std::string original = Lines(1, 100000);
    FaultyFileSystem counter;
    Opened clean(original, counter);
    counter.ResetCounts();
    TwoByteNewlineTransform t;
    WorkFile cleanWork(clean.file.Files(), clean.work);
    ASSERT_FALSE(WriteRewrite(clean.file, LineNumber(1), t, cleanWork));
    for (const Op op : {Op::Create, Op::Read, Op::Write, Op::Flush, Op::Close}) {
        for (int nth = 1; nth <= counter.Calls(op); ++nth) {
            SCOPED_TRACE(std::string(test::OpName(op)) + " #" + std::to_string(nth));
            FaultyFileSystem fs;
            Opened o(original, fs);
            fs.ResetCounts();
            fs.FailAt(op, nth, op == Op::Write ? ENOSPC : EIO);
            WorkFile work(o.file.Files(), o.work);
            const FileError err = WriteRewrite(o.file, LineNumber(1), t, work);
            EXPECT_TRUE(err);
            EXPECT_FALSE(FileExists(o.work));
            EXPECT_EQ(ReadFile(o.file.OpenFileName()), original);
        }
    }
}

// A failed pass whose work file cannot be removed either says so.
TEST(RewritePass, AWorkFileThatCannotBeRemovedIsNamed) {
    for (const Op op : {Op::Read, Op::Write, Op::Flush}) {
        SCOPED_TRACE(test::OpName(op));
        FaultyFileSystem fs;
        Opened o(Lines(1, 100), fs);
        fs.ResetCounts();
        fs.FailAt(op, 1, EIO);
        fs.FailAll(Op::Remove, EACCES);
        TwoByteNewlineTransform t;
        WorkFile work(o.file.Files(), o.work);
        const FileError err = WriteRewrite(o.file, LineNumber(1), t, work);
        ASSERT_TRUE(err);
        EXPECT_EQ(err.code, EIO);
        EXPECT_NE(err.text.find("作業ファイル「" + o.work + "」を削除できませんでした: " + std::strerror(EACCES)),
                  std::string::npos)
            << err.text;
        EXPECT_EQ(ReadFile(o.file.OpenFileName()), Lines(1, 100));
    }
}

}  // namespace
}  // namespace soramit
