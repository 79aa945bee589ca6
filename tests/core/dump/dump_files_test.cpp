/*
 * Checks the conversion of a file's bytes into dump, binary display and extended text, and the way
 * back from the latter two to the bytes. Written loads a source and sends it through
 * WriteDumpFile; Restored puts such a text into a file, opens it as an OpenFile and runs
 * RestoreBinaryFile on it, so chaining the two gives the round trips. Block functions and
 * RestoreDecoder are also called directly, to pin the text format apart from file handling. The
 * remaining tests cover output names, replacing existing files, and failures injected through
 * FaultyFileSystem, after which the directory must look as it did before.
 */
#include "core/dump/dump_files.h"

#include "core/dump/restore.h"
#include "support/faulty_file_system.h"
#include "support/no_top_line.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace soramit {
namespace {

using test::Bytes;
using test::FaultyFileSystem;
using test::FileExists;
using test::Hex;
using test::Op;
using test::ReadFile;
using test::TempDir;

const std::uint8_t* U(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// Takes the low eight bits of each draw from a generator with a fixed seed, so the same n and seed
// give the same bytes on each run and a failure can be repeated.
std::string Random(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(gen() & 0xFF);
    return bytes;
}

// Replaces from left to right and moves on past the inserted text, so a replacement that itself
// contains the searched text is not replaced again.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size()) {
        text.replace(pos, from.size(), to);
    }
    return text;
}

// The text a writer gives for bytes, through a file as the window writes it.
std::string Written(const std::string& bytes, DumpFileKind kind) {
    TempDir dir;
    DumpSource source;
    // EXPECT is used here and below because the ASSERT macros return without a value, which a
    // function returning a string does not allow. A FileError counts as true when it holds an
    // error.
    EXPECT_FALSE(LoadDumpSource(SystemFileSystem(), dir.Write("SRC.BIN", bytes), &source));
    // The 16 asks for sixteen bytes a line, but binary display text has 32 bytes a line all the
    // same, as the tests of that format show.
    const FileError err = WriteDumpFile(SystemFileSystem(), source, kind, 16, dir.File("OUT"));
    EXPECT_FALSE(err) << err.text;
    return ReadFile(dir.File("OUT"));
}

// Restores the text of a binary display file as the viewer reads it.
struct Restored {
    TempDir dir;
    RestoreResult result;
    std::string bytes;
    std::int32_t lines = 0;
    // limit: the lines the index holds, as for a file that grew after it
    // was opened.
    explicit Restored(const std::string& text, std::uint8_t lineEnd = LineFeed, std::int16_t displayCode = 0,
                      FileSystem& fs = SystemFileSystem(), std::int32_t limit = MaxLineCount) {
        OpenFile file(fs);
        file.SetLineLimit(limit);
        // The source text is written by TempDir and not through fs. With a FaultyFileSystem the
        // operations counted are therefore those of OpenFile and of the restore.
        file.SetOpenFileName(dir.Write("SRC.B", text));
        file.SetLineEndChar(lineEnd);
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
        file.SetDisplayCode(static_cast<DisplayCode>(displayCode));
        // The page's top line is the caller's; the pass keeps its own cursor.
        static_assert(!test::HasTopLine<OpenFile>);
        result = RestoreBinaryFile(file, dir.File("SRC.XXX"));
        // Taken after the restore, so that a test can show that the index still ends at the limit
        // although the restore read further.
        lines = file.LineCount();
        bytes = ReadFile(dir.File("SRC.XXX"));
    }
};

TEST(BinaryDisplayFile, ThirtyTwoBytesALine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const std::string digits32 = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    std::string b32;
    for (int c = 0; c < 32; ++c) b32 += static_cast<char>(c);
    const std::vector<Case> cases = {
        {"1 byte", "A", "41\r\n"},
        {"32 bytes: one line end", b32, digits32 + "\r\n"},
        {"33 bytes", b32 + "\xFF", digits32 + "\r\nFF\r\n"},
    };
    for (const Case& c : cases) {
        // Each case is checked twice, once on the block function alone and once through a written
        // file, so a difference between the two points at the file path.
        EXPECT_EQ(BinaryBlockText(U(c.bytes), static_cast<int>(c.bytes.size())), c.text) << c.name;
        EXPECT_EQ(Written(c.bytes, DumpFileKind::Binary), c.text) << c.name;
    }
    const std::string text = Written(Random(600, 1), DumpFileKind::Binary);
    EXPECT_EQ(text.size(), 600 * 2 + 19 * 2u);  // 18 lines of 32 bytes and one of 24
    // No empty line may appear: a line filled by exactly 32 bytes gets one line end, and the end
    // of a block adds no second one.
    EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
}

// A byte is written as two digits, and a run as the pair followed by "-" and one hexadecimal digit
// that counts the further equal bytes. The largest mark, "-F", thus covers 16 bytes in all, and
// the 17th zero byte starts again as "00". A line is broken after a pair that takes it past 64
// characters, and a run does not continue over the break.
TEST(ExtendedBinaryFile, RunsAndLineBreaks) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    std::string distinct33;
    for (int c = 0; c <= 0x20; ++c) distinct33 += static_cast<char>(c);
    const std::string digits32 = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    // In the case of 68 characters, 32 pairs give 64, which does not yet break the line. The two
    // further 1F bytes add "-2" for 66, and since the break comes after a pair and not after a
    // repeat mark, "41" still joins the line. The second 41 then starts the next line as a pair of
    // its own.
    const std::vector<Case> cases = {
        {"16 zero bytes", std::string(16, '\0'), "00-F\r\n"},
        {"17 zero bytes", std::string(17, '\0'), "00-F00\r\n"},
        {"00 00 01", Bytes({0, 0, 1}), "00-101\r\n"},
        {"41 41 42", "AAB", "41-142\r\n"},
        {"one byte", "A", "41\r\n"},
        {"32 equal bytes", std::string(32, 'A'), "41-F41-F\r\n"},
        {"33 literals fill a line; an equal byte then starts the next as a literal", distinct33 + " ",
         digits32 + "20\r\n20\r\n"},
        {"a run ending past 64 characters: a line of 68", distinct33.substr(0, 32) + "\x1F\x1F" + "AA",
         digits32 + "-241\r\n41\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtendedBlockText(U(c.bytes), static_cast<int>(c.bytes.size())), c.text) << c.name;
        EXPECT_EQ(Written(c.bytes, DumpFileKind::Extended), c.text) << c.name;
    }

    // 600 blanks: two blocks, and no run across the block boundary.
    std::string f16;
    for (int i = 0; i < 16; ++i) f16 += "20-F";
    // The first block holds 512 blanks: sixteen runs of 16 make 256, the pair "20" makes 257 and
    // breaks the line, then fifteen runs of 16 and one of 15 ("20-E") add 255. The second block
    // holds the other 88: five runs of 16 and one of 8 ("20-7").
    const std::string expected = f16 + "20\r\n" + f16.substr(4) + "20-E\r\n" + f16.substr(0, 20) + "20-7\r\n";
    EXPECT_EQ(Written(std::string(600, ' '), DumpFileKind::Extended), expected);
    EXPECT_EQ(expected.substr(0, expected.find("\r\n")).size(), 66u);
}

// The extension replaces everything from the first dot of the whole path, directories included:
// "/log.d/A.TXT" becomes "/log.DMP" and "a.tar.gz" becomes "a.B". A name without a dot gets the
// extension appended.
TEST(DumpNames, DefaultNamesCutAtTheFirstDot) {
    struct Case {
        std::string name;
        std::string extension;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"C:\\LOG\\A.TXT", "DMP", "C:\\LOG\\A.DMP"},
        {"/log/A.TXT", "B", "/log/A.B"},
        {"/log/A.TXT", "K", "/log/A.K"},
        {"/log/A.TXT", RestoreExtension, "/log/A.XXX"},
        {"/log/a.tar.gz", "B", "/log/a.B"},
        {"/log.d/A.TXT", "DMP", "/log.DMP"},
        {"/log/README", "K", "/log/README.K"},
        {"A.", "B", "A.B"},
        {"capture", RestoreExtension, "capture.XXX"},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultOutputName(c.name, c.extension), c.expected) << c.name;
}

// The prompts show the name as it was given, while the overwrite question and the creation message
// show it in upper case. Upper-casing changes the ASCII letters and must leave the bytes of the
// Japanese characters as they are.
TEST(DumpNames, TextsOfTheCommands) {
    EXPECT_EQ(OutputNamePrompt(DumpFileKind::Dump, "/d/a.log"),
              "「/d/a.log」をバイナリ表示保存します！ファイル名を入力してください。");
    EXPECT_EQ(OutputNamePrompt(DumpFileKind::Binary, "/d/a.log"),
              "「/d/a.log」からﾊﾞｲﾅﾘ表示ﾌｧｲﾙを生成します！ファイル名を入力してください。");
    EXPECT_EQ(OutputNamePrompt(DumpFileKind::Extended, "/d/a.log"),
              "「/d/a.log」から拡張ﾊﾞｲﾅﾘﾌｧｲﾙを生成します！ファイル名を入力してください。");
    EXPECT_EQ(RestoreNamePrompt("/d/a.B"), "「/d/a.B」を復元します！ファイル名を入力してください。");
    EXPECT_EQ(OverwriteQuestion("/d/a.b"), "「/D/A.B」ﾌｧｲﾙは既に存在します。\r\n上書きしますか？");
    EXPECT_EQ(CreatedText("/d/a.xxx"), "/D/A.XXXを生成しました。");
    EXPECT_EQ(UpperCaseName("/d/ログ.txt"), "/D/ログ.TXT");
}

TEST(DumpNames, CheckOfTheTypedName) {
    TempDir dir;
    const std::string source = dir.Write("LOG.TXT", "x");
    dir.Write("OLD.B", "y");
    ::mkdir(dir.File("sub").c_str(), 0700);
    ASSERT_EQ(::symlink(source.c_str(), dir.File("link").c_str()), 0);
    struct Case {
        std::string typed;
        OutputNameCheck expected;
    };
    // The order of the checks matters: the source also exists, so it must be recognised as the
    // source before the test for an existing file, or the user would merely be asked whether to
    // overwrite it.
    const std::vector<Case> cases = {
        {"", OutputNameCheck::Empty},
        {source, OutputNameCheck::SameAsSource},
        {dir.File("log.txt"), OutputNameCheck::SameAsSource},  // compared in upper case
        {dir.File("link"), OutputNameCheck::SameAsSource},     // the same file under another name
        {dir.File("sub/../LOG.TXT"), OutputNameCheck::SameAsSource},
        {dir.File("sub"), OutputNameCheck::IsDirectory},
        {dir.File("OLD.B"), OutputNameCheck::Exists},
        {dir.File("NEW.B"), OutputNameCheck::Free},
    };
    for (const Case& c : cases) {
        // The casts let a failure print the two enumerators as plain numbers.
        EXPECT_EQ(static_cast<int>(CheckOutputName(SystemFileSystem(), c.typed, source)), static_cast<int>(c.expected))
            << c.typed;
    }
}

TEST(WriteDumpFile, ReplacesCompletelyKeepingPermissionsAndLinks) {
    TempDir dir;
    DumpSource source;
    ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), dir.Write("A.BIN", "AAB"), &source));
    ::mkdir(dir.File("real").c_str(), 0700);
    // The old content is far longer than the eight characters that replace it, so any part of it
    // left behind would show in the comparison.
    const std::string target = dir.Write("real/A.K", std::string(100000, 'z'));
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink(target.c_str(), dir.File("A.K").c_str()), 0);
    // The output name is a symbolic link. Renaming a work file onto the link's own name would
    // replace the link with a regular file, so the writer has to replace the file the link points
    // to.
    ASSERT_FALSE(WriteDumpFile(SystemFileSystem(), source, DumpFileKind::Extended, 16, dir.File("A.K")));
    EXPECT_EQ(ReadFile(target), "41-142\r\n");
    struct stat st {};
    // lstat looks at the link itself, whereas stat below follows it to the target. Together they
    // show that the link is still a link and that the target kept its mode 0640.
    ASSERT_EQ(::lstat(dir.File("A.K").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A new file gets the usual permissions.
    ASSERT_FALSE(WriteDumpFile(SystemFileSystem(), source, DumpFileKind::Dump, 32, dir.File("A.DMP")));
    // The umask can be read only by setting it, so it is set to 0 for a moment and put back at
    // once. With a mask of 022, for example, the new file should have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat(dir.File("A.DMP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.BIN", "A.DMP", "A.K", "real"}));

    // The source itself is refused and left alone.
    const FileError err = WriteDumpFile(SystemFileSystem(), source, DumpFileKind::Binary, 16, dir.File("a.bin"));
    EXPECT_EQ(err.text, SameNameText);
    EXPECT_EQ(ReadFile(source.name), "AAB");
}

// Every step of writing a file and of restoring one, failed in turn: the
// failure is reported, an earlier file of the name is left as it was, and
// no work file stays behind.
TEST(WriteDumpFile, NoFailingStepLeavesAPartialFile) {
    // One MiB is enough for the writer to need a second read and a third write, so the faults with
    // a higher count are reached for each kind of file.
    const std::string bytes = Random(1 << 20, 2);
    const struct {
        Op op;
        int nth;
    } faults[] = {{Op::Open, 1},  {Op::Read, 2},  {Op::Create, 1}, {Op::Write, 1},
                  {Op::Write, 3}, {Op::Flush, 1}, {Op::Close, 2},  {Op::Rename, 1}};
    for (const DumpFileKind kind : {DumpFileKind::Dump, DumpFileKind::Binary, DumpFileKind::Extended}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(DumpFileExtension(kind)) + ", " + test::OpName(fault.op) + " #" +
                         std::to_string(fault.nth));
            TempDir dir;
            DumpSource source;
            ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), dir.Write("A.BIN", bytes), &source));
            const std::string target = dir.Write("A.OUT", "earlier");
            // The source was loaded through the system's file system, so the counts of this one
            // start with the first operation of WriteDumpFile.
            FaultyFileSystem fs;
            fs.FailAt(fault.op, fault.nth, fault.op == Op::Write ? ENOSPC : EIO);
            const FileError err = WriteDumpFile(fs, source, kind, 16, target);
            // Without this check a fault that was never reached would go unnoticed if the write
            // failed for some other reason.
            ASSERT_EQ(fs.Fired(), 1);
            ASSERT_TRUE(err);
            // The message may name the source or the target, depending on the step that failed;
            // "A." is common to A.BIN and A.OUT.
            EXPECT_NE(err.text.find("A."), std::string::npos) << err.text;
            EXPECT_EQ(ReadFile(target), "earlier");
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"A.BIN", "A.OUT"}));
        }
    }
    // A failing sink (standard output) stops the writer with its error.
    TempDir dir;
    DumpSource source;
    ASSERT_FALSE(LoadDumpSource(SystemFileSystem(), dir.Write("A.BIN", bytes), &source));
    int calls = 0;
    // Counts its calls and fails on the first. The writer has to hand back that same error and
    // must not call the sink again, although most of the text is still to come.
    const ByteSink failing = [&](const char*, std::size_t) {
        ++calls;
        return FileError::Message("full");
    };
    EXPECT_EQ(WriteDumpText(SystemFileSystem(), source, DumpFileKind::Binary, 16, failing).text, "full");
    EXPECT_EQ(calls, 1);
}

TEST(Restore, RoundTripsOfEverySizeAroundTheBoundaries) {
    std::vector<std::string> sources;
    // The sizes lie just below, at and just above one line of 32 bytes, 256 bytes and 512 bytes,
    // where a line or a block ends exactly or spills over by one byte.
    for (const std::size_t n : {1, 31, 32, 33, 255, 256, 257, 511, 512, 513}) {
        sources.push_back(Random(n, static_cast<unsigned>(n)));
        sources.push_back(std::string(n, '\0'));  // one long run
    }
    // Runs of every length up to 40 between other bytes.
    std::string runs;
    // Each run uses its own length as the byte value, so neighbouring runs differ. A pair with its
    // mark covers at most 16 bytes, so the longer runs need several pairs: a run of 40 needs at
    // least three.
    for (int len = 1; len <= 40; ++len) runs += std::string(static_cast<std::size_t>(len), static_cast<char>(len));
    sources.push_back(runs);
    sources.push_back(Random(1 << 20, 3));
    for (const std::string& bytes : sources) {
        for (const DumpFileKind kind : {DumpFileKind::Binary, DumpFileKind::Extended}) {
            SCOPED_TRACE(std::to_string(bytes.size()) + " bytes, " + DumpFileExtension(kind));
            Restored r(Written(bytes, kind));
            ASSERT_FALSE(r.result) << r.result.error.text;
            EXPECT_EQ(r.result.bytesWritten, static_cast<std::int64_t>(bytes.size()));
            ASSERT_EQ(r.bytes.size(), bytes.size());
            // Compared inside EXPECT_TRUE so that a mismatch does not print up to a MiB of binary
            // data.
            EXPECT_TRUE(r.bytes == bytes);
        }
    }
}

TEST(Restore, ReadsOnPastTheIndexedLines) {
    // 68,750 lines of the binary display file: more than the index holds
    // (the file grew after it was opened).
    const std::string bytes = Random(2'200'000, 4);
    for (const DumpFileKind kind : {DumpFileKind::Binary, DumpFileKind::Extended}) {
        // The display code concerns how the viewer shows the text; the restored bytes must be the
        // same under either value.
        for (const std::int16_t code : {0, 9}) {
            SCOPED_TRACE(std::string(DumpFileExtension(kind)) + ", display code " + std::to_string(code));
            Restored r(Written(bytes, kind), LineFeed, code, SystemFileSystem(), MaxLines);
            // Confirms that the index stopped at its limit, without which the test would not reach
            // the lines beyond it.
            EXPECT_EQ(r.lines, MaxLines);
            ASSERT_FALSE(r.result) << r.result.error.text;
            EXPECT_TRUE(r.bytes == bytes);
        }
    }
}

TEST(Restore, LineEndsAreNeverDecoded) {
    const std::string bytes = Random(1000, 5);
    for (const DumpFileKind kind : {DumpFileKind::Binary, DumpFileKind::Extended}) {
        const std::string crlf = Written(bytes, kind);
        struct Case {
            const char* name;
            std::string text;
            std::uint8_t lineEnd;
        };
        // When CR LF text is read with CR as the line end, each LF is left at the start of the
        // next line. Decoded as a digit it would give a zero byte and shift the pairs after it, so
        // it has to be skipped.
        const std::vector<Case> cases = {
            {"CR LF", crlf, LineFeed},
            {"CR LF that became LF", Replace(crlf, "\r\n", "\n"), LineFeed},
            {"CR LF that became CR, read with CR", Replace(crlf, "\r\n", "\r"), CarriageReturn},
            {"CR LF read with CR", crlf, CarriageReturn},
            {"last line without line end", crlf.substr(0, crlf.size() - 2), LineFeed},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(DumpFileExtension(kind)) + ", " + c.name);
            Restored r(c.text, c.lineEnd);
            ASSERT_FALSE(r.result) << r.result.error.text;
            EXPECT_EQ(Hex(r.bytes), Hex(bytes));
        }
    }
    // An odd digit before the line end is a byte of its own value, and the
    // line end adds nothing.
    for (const std::string end : {"\r\n", "\n"}) {
        // "41424" gives 41, 42 and then 04 from the single digit; "43-1" gives 43 twice.
        Restored r("41424" + end + "43-1" + end);
        EXPECT_EQ(Hex(r.bytes), "41 42 04 43 43");
    }
}

TEST(Restore, DecodingRules) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;  // decoded one after another
        std::string bytes;
    };
    // Characters are taken two at a time from the start of the line, and a bad character does not
    // shift the pairs after it. "4G4-" is thus read as "4G" and "4-", each giving 04, and "G4zz"
    // as two zero bytes. In "41-G-" neither mark has a valid count, so a single 41 remains.
    const std::vector<Case> cases = {
        {"pairs", {"41424A"}, "ABJ"},
        {"lowercase digits", {"4a4b"}, "JK"},
        {"repeats", {"41-3", "42-F"}, "AAAA" + std::string(16, 'B')},
        {"the last byte carries over lines", {"41", "-2", "", "-1"}, "AAAA"},
        {"a bad second digit: the first digit's value", {"4G4-"}, Bytes({4, 4})},
        {"a bad first digit: 0", {"G4zz"}, Bytes({0, 0})},
        {"a bad repeat count: no repeat", {"41-G-"}, "A"},
        {"a repeat of a bad pair", {"xx-2"}, Bytes({0, 0, 0})},
        {"an odd digit at the end", {"414"}, Bytes({0x41, 4})},
        {"CR LF ends the line", {"41\r\n42"}, "A"},
    };
    for (const Case& c : cases) {
        // The decoder remembers the last byte from line to line, so each case needs a new one.
        // DecodeLine appends to out, which collects the bytes of the whole case.
        RestoreDecoder decoder;
        std::string out;
        for (const std::string& line : c.lines) EXPECT_TRUE(decoder.DecodeLine(line, &out)) << c.name;
        EXPECT_EQ(Hex(out), Hex(c.bytes)) << c.name;
    }
    // A "-" before any byte has nothing to repeat and makes DecodeLine return false, whether or
    // not its count is valid. An empty line before it changes nothing.
    for (const std::vector<std::string>& lines : {std::vector<std::string>{"-1"}, {"", "-F41"}, {"--"}, {"-"}}) {
        RestoreDecoder decoder;
        std::string out;
        bool ok = true;
        for (const std::string& line : lines) ok = ok && decoder.DecodeLine(line, &out);
        EXPECT_FALSE(ok) << lines.back();
        EXPECT_EQ(out, "");
    }
}

// A line decodes as its pairs do one at a time, also where plain pairs run
// long enough to be taken eight at a time: random lines of digits in both
// cases with repeats, stray bytes and an odd byte at the end now and then.
TEST(Restore, LongLinesDecodeAsTheirPairsOneByOne) {
    // Besides digits and repeats, these are the characters next to the digit ranges: "/" and ":"
    // around 0 to 9, "@" and "G" around A to F, "`" and "g" around a to f. A range check that is
    // off by one would take one of them for a digit.
    const std::string pieces[] = {"0", "9", "a", "F", "f", "A", "-", "-3", "g", "/", ":", "@", "G", "`", " "};
    std::mt19937 random(17300976);
    for (int round = 0; round < 3000; ++round) {
        // The leading pair gives a later "-" a byte to repeat; otherwise some random lines would
        // be refused.
        std::string text = "7F";
        const int length = static_cast<int>(random() % 200);
        while (static_cast<int>(text.size()) < length) {
            text += random() % 4 != 0 ? std::string(1, "0123456789abcdefABCDEF"[random() % 22])
                                      : pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        RestoreDecoder whole;
        std::string got;
        ASSERT_TRUE(whole.DecodeLine(text, &got));
        RestoreDecoder pairs;
        std::string expected;
        // Cutting at even positions yields the same pairs as the whole line, with a single
        // character at the end when the length is odd. The byte carried between calls lets a "-3"
        // pair work although it is a line of its own here.
        for (std::size_t i = 0; i < text.size(); i += 2) ASSERT_TRUE(pairs.DecodeLine(text.substr(i, 2), &expected));
        ASSERT_EQ(got, expected) << text;
        // The last byte carries over to the next line the same way.
        std::string nextGot;
        std::string nextExpected;
        // Repeating the last byte makes the remembered state visible: after "7F" both decoders
        // must give 7F 7F.
        ASSERT_TRUE(whole.DecodeLine("-2", &nextGot));
        ASSERT_TRUE(pairs.DecodeLine("-2", &nextExpected));
        ASSERT_EQ(nextGot, nextExpected) << text;
    }
}

TEST(Restore, RefusalsChangeNothing) {
    {
        // A repeat before any byte: not one of our files.
        Restored r("\r\n-141\r\n");
        EXPECT_TRUE(r.result.notBinaryDisplayFile);
        EXPECT_EQ(r.result.error.text, NotBinaryDisplayText);
        EXPECT_FALSE(FileExists(r.dir.File("SRC.XXX")));
        EXPECT_EQ(r.dir.Entries(), std::vector<std::string>{"SRC.B"});
    }
    {
        // An earlier file of the name stays as it was.
        TempDir dir;
        OpenFile file;
        file.SetOpenFileName(dir.Write("SRC.B", "-1\r\n"));
        ASSERT_FALSE(file.ReopenFile());
        const std::string target = dir.Write("OUT", "earlier");
        EXPECT_TRUE(RestoreBinaryFile(file, target).notBinaryDisplayFile);
        EXPECT_EQ(ReadFile(target), "earlier");
        // The open file itself, by any name.
        const RestoreResult same = RestoreBinaryFile(file, dir.File("src.b"));
        EXPECT_EQ(same.error.text, SameNameText);
        EXPECT_FALSE(same.notBinaryDisplayFile);
        EXPECT_EQ(ReadFile(file.OpenFileName()), "-1\r\n");
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"OUT", "SRC.B"}));
    }
    {
        // A failing write: reported, no partial file.
        const std::string text = Written(Random(1 << 20, 6), DumpFileKind::Binary);
        FaultyFileSystem fs;
        // A full disk on the first write of the output. The text itself was written beforehand
        // through the system's file system.
        fs.FailAt(Op::Write, 1, ENOSPC);
        Restored r(text, LineFeed, 0, fs);
        ASSERT_TRUE(r.result);
        EXPECT_FALSE(r.result.notBinaryDisplayFile);
        EXPECT_NE(r.result.error.text.find("SRC.XXX」に書き込めません"), std::string::npos) << r.result.error.text;
        EXPECT_EQ(r.dir.Entries(), std::vector<std::string>{"SRC.B"});
    }
}

}  // namespace
}  // namespace soramit
