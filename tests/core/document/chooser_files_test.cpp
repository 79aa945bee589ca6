/*
 * Runs the chooser's helpers on real files in a fresh temporary folder and compares both what they
 * return and what is left on disk. The texts shown for a name come first, then creating, opening
 * and copying files, then the verdict on a name for a given use. Where the operating system has to
 * fail, a FaultyFileSystem takes the place of SystemFileSystem and fails a chosen call; several of
 * those cases also compare handles opened with handles closed. The permission tests change the
 * umask, which belongs to the whole process, so they put it back afterwards.
 */
#include "core/document/chooser_files.h"

#include "core/files/output_file.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <string>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::ReadFile;
using test::TempDir;

// Takes the date as a person writes it and turns it into struct tm's ranges: years count from 1900
// and months from 0, so 1996/3 becomes 96 and 2. tm_isdst = -1 leaves it to mktime to find out
// whether summer time applies, so the same wall clock time comes back in whatever time zone the
// test runs.
std::time_t LocalTime(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

TEST(SelectionDetails, NameInCapitalsSizeWithSeparatorsAndDate) {
    const std::time_t t = LocalTime(1996, 3, 7, 9, 5, 2);
    struct Case {
        const char* name;
        std::int64_t size;
        const char* text;
    };
    // The sizes stand on both sides of the first separator (999 and 1,000), and the last one needs
    // more than 32 bits. In the last name only the ASCII letters become capitals; the three bytes
    // of the hiragana letter must come through unchanged.
    const Case cases[] = {
        {"a.log", 0, "　A.LOG(0ﾊﾞｲﾄ)<1996/03/07 09:05:02>を選択"},
        {"Cap.txt", 999, "　CAP.TXT(999ﾊﾞｲﾄ)<1996/03/07 09:05:02>を選択"},
        {"x", 1000, "　X(1,000ﾊﾞｲﾄ)<1996/03/07 09:05:02>を選択"},
        {"big.log", 67108864, "　BIG.LOG(67,108,864ﾊﾞｲﾄ)<1996/03/07 09:05:02>を選択"},
        {"\xE3\x81\x82.log", 1234567890123, "　\xE3\x81\x82.LOG(1,234,567,890,123ﾊﾞｲﾄ)<1996/03/07 09:05:02>を選択"},
    };
    for (const Case& c : cases) EXPECT_EQ(SelectionDetails(c.name, c.size, t), c.text);
    EXPECT_EQ(NoSuchFileText("nOne.log"), "「NONE.LOG」ﾌｧｲﾙはありません。");
    EXPECT_EQ(AlreadyExistsText("a.log"), "「A.LOG」ﾌｧｲﾙは既に存在します。");
}

TEST(CreateEmptyFile, MakesANewEmptyFileAndNeverReplacesAnything) {
    TempDir dir;
    dir.Write("taken.log", "keep");
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    // The link's target does not exist, so a check that follows links would find the name free.
    // Creation still has to fail, and it must not create "nowhere" through the link, which is
    // checked below.
    ASSERT_EQ(::symlink("nowhere", dir.File("dangling.log").c_str()), 0);
    struct Case {
        const char* name;
        bool made;
    };
    const Case cases[] = {{"new.log", true}, {"taken.log", false}, {"folder", false}, {"dangling.log", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileError err = CreateEmptyFile(SystemFileSystem(), dir.File(c.name));
        EXPECT_EQ(!err, c.made) << err.text;
        // The three refusals must share the system's reason for an existing name, whether a file,
        // a folder or a link holds it.
        if (!c.made) {
            EXPECT_NE(err.text.find("File exists"), std::string::npos) << err.text;
        }
    }
    EXPECT_EQ(ReadFile(dir.File("new.log")), "");
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("new.log").c_str(), &st), 0);
    // umask can only be read by setting it, so it is set to 0 for a moment and put straight back.
    // With a mask of 0022 the new file must have mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(ReadFile(dir.File("taken.log")), "keep");
    EXPECT_FALSE(test::FileExists(dir.File("nowhere")));

    // A failure after the creation takes the empty file away again.
    FaultyFileSystem fs;
    fs.FailAll(Op::SetPermissions, EIO);
    EXPECT_EQ(CreateEmptyFile(fs, dir.File("failed.log")).text,
              "「" + dir.File("failed.log") + "」を作成できません: Input/output error");
    EXPECT_FALSE(test::FileExists(dir.File("failed.log")));
}

TEST(CheckOpenable, RefusalsInUseAndSuccess) {
    TempDir dir;
    const std::string file = dir.Write("a.log", "abc");
    EXPECT_FALSE(CheckOpenable(SystemFileSystem(), file));
    EXPECT_EQ(CheckOpenable(SystemFileSystem(), dir.Path()).text,
              "「" + dir.Path() + "」はディレクトリです。ファイルを指定してください。");
    FaultyFileSystem fs;
    // EWOULDBLOCK is what a lock held by someone else gives. It must come out as InUse, so that a
    // caller can tell it from other errors by kind, and the handle opened before the lock was
    // tried must be closed again.
    fs.FailAll(Op::Lock, EWOULDBLOCK);
    EXPECT_EQ(CheckOpenable(fs, file).kind, FileError::Kind::InUse);
    EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
}

TEST(SaveCopy, SameFileByAnyNameIsRefused) {
    TempDir dir;
    const std::string source = dir.Write("a.log", "abc");
    ASSERT_EQ(::symlink("a.log", dir.File("sym.log").c_str()), 0);
    ASSERT_EQ(::link(source.c_str(), dir.File("hard.log").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
    // Five paths lead to one file. Comparing the strings would catch only the first, and resolving
    // links and ".." would still miss the hard link, which is a full name of its own for the same
    // file. The answer is sameFile without an error, and the source keeps its bytes.
    for (const std::string& target :
         {source, dir.File("sym.log"), dir.File("hard.log"), dir.Path() + "/sub/../a.log", dir.Path() + "//a.log"}) {
        SCOPED_TRACE(target);
        const SaveCopyResult r = SaveCopy(SystemFileSystem(), source, target, "A.LOG");
        EXPECT_TRUE(r.sameFile);
        EXPECT_FALSE(r.error);
    }
    EXPECT_EQ(ReadFile(source), "abc");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.log", "hard.log", "sub", "sym.log"}));
}

TEST(SaveCopy, CopiesEveryByteAndReplacesAnEarlierFile) {
    TempDir dir;
    std::string bytes;
    // The pattern repeats every 251 bytes, which no power of two is a multiple of, so a block of
    // such a size lost, doubled or swapped with its neighbour would show. The odd 17 bytes at the
    // end make the last piece a partial one.
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i) bytes.push_back(static_cast<char>(i * 7 % 251));
    const std::string source = dir.Write("a.log", bytes);
    for (const char* name : {"new.log", "old.log"}) {
        SCOPED_TRACE(name);
        // In the second round the target already exists with other, shorter contents, none of
        // which may survive.
        if (std::string(name) == "old.log") dir.Write(name, "earlier contents");
        const SaveCopyResult r = SaveCopy(SystemFileSystem(), source, dir.File(name), "X");
        EXPECT_FALSE(r.sameFile);
        ASSERT_FALSE(r.error) << r.error.text;
        EXPECT_EQ(ReadFile(dir.File(name)), bytes);
        EXPECT_EQ(r.source.size, static_cast<std::int64_t>(bytes.size()));
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.log", "new.log", "old.log"}));
}

TEST(SaveCopy, AFailureLeavesNoPartialTargetAndTheEarlierFileAsItWas) {
    TempDir dir;
    const std::string source = dir.Write("a.log", std::string(3 << 20, 'x'));
    struct Case {
        Op op;
        int nth;
        const char* text;  // after "「SHOWN」"
    };
    // The second Write and the second Read fail when part of the 3 MiB has already gone through;
    // Flush and Rename fail when the data is written but not yet under its final name. A failing
    // Read is reported with the source's path, the others with the shown name.
    const Case cases[] = {
        {Op::Write, 2, "に書き込めません: No space left on device"},
        {Op::Flush, 1, "に書き込めません: No space left on device"},
        {Op::Rename, 1, "を作成できません: No space left on device"},
        {Op::Read, 2, ""},
    };
    // The round without an earlier file has to come first: both rounds share the folder, and b.log
    // stays there once it is written.
    for (const bool earlier : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(test::OpName(c.op)) + (earlier ? " over an earlier file" : ""));
            if (earlier) dir.Write("b.log", "earlier");
            FaultyFileSystem fs;
            // ENOSPC is used even for Read, so the four cases end in the same reason and differ
            // only in the text before it.
            fs.FailAt(c.op, c.nth, ENOSPC);
            const SaveCopyResult r = SaveCopy(fs, source, dir.File("b.log"), "B.LOG");
            ASSERT_TRUE(r.error);
            if (c.op == Op::Read) {
                EXPECT_EQ(r.error.text, "「" + source + "」を読み込めません: No space left on device");
            } else {
                EXPECT_EQ(r.error.text, std::string("「B.LOG」") + c.text);
            }
            EXPECT_EQ(test::FileExists(dir.File("b.log")), earlier);
            if (earlier) {
                EXPECT_EQ(ReadFile(dir.File("b.log")), "earlier");
            }
            EXPECT_EQ(dir.Entries().size(), earlier ? 2u : 1u);  // no work file left
            EXPECT_EQ(ReadFile(source).size(), 3u << 20);
            EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
        }
    }
}

TEST(CheckTypedName, WhatEachUseMakesOfAName) {
    TempDir dir;
    dir.Write("a.log", "abc");
    dir.Write("empty.log", "");
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0755), 0);
    struct Case {
        std::string typed;
        NameUse use;
        NameVerdict verdict;
        std::string error;  // after "「typed」"
    };
    const std::string a = dir.File("a.log"), none = dir.File("none.log"), folder = dir.File("folder");
    // The verdict depends on the use as much as on the name. The existing a.log is Usable to open
    // or dump, Exists to create and AskFirst to copy onto, while the missing none.log is Missing
    // to open or dump but Usable to create or copy to. An empty name counts as a pattern. Only a
    // Refused verdict carries an error text.
    const Case cases[] = {
        {"", NameUse::Open, NameVerdict::Pattern, ""},
        {"*.log", NameUse::Dump, NameVerdict::Pattern, ""},
        {dir.File("a*"), NameUse::Create, NameVerdict::Pattern, ""},
        {a, NameUse::Open, NameVerdict::Usable, ""},
        {none, NameUse::Open, NameVerdict::Missing, ""},
        {folder, NameUse::Open, NameVerdict::Usable, ""},  // refused when it is opened
        {a, NameUse::Create, NameVerdict::Exists, ""},
        {folder, NameUse::Create, NameVerdict::Exists, ""},
        {none, NameUse::Create, NameVerdict::Usable, ""},
        {a, NameUse::Copy, NameVerdict::AskFirst, ""},
        {none, NameUse::Copy, NameVerdict::Usable, ""},
        {a, NameUse::Dump, NameVerdict::Usable, ""},
        {none, NameUse::Dump, NameVerdict::Missing, ""},
        {dir.File("empty.log"), NameUse::Dump, NameVerdict::Empty, ""},
        {folder, NameUse::Dump, NameVerdict::Refused, "はディレクトリです。ファイルを指定してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const NameCheck check = CheckTypedName(SystemFileSystem(), c.typed, c.use);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.error.text, c.error.empty() ? "" : "「" + c.typed + "」" + c.error);
    }
    // A name that cannot be looked up is refused for every use; a file
    // another program holds has no binary display.
    for (const NameUse use : {NameUse::Open, NameUse::Create, NameUse::Copy, NameUse::Dump}) {
        FaultyFileSystem fs;
        // EACCES says nothing about whether the file exists. Taking it for "not found" would give
        // Missing for Open and Dump, and would let Create and Copy go ahead with Usable.
        fs.FailAll(Op::Stat, EACCES);
        const NameCheck check = CheckTypedName(fs, a, use);
        EXPECT_EQ(check.verdict, NameVerdict::Refused);
        EXPECT_EQ(check.error.text, "「" + a + "」を調べられません: Permission denied");
    }
    FaultyFileSystem fs;
    // Dump is the use that meets the lock here, so a held file is refused at the check, with the
    // kind InUse kept and the handle closed.
    fs.FailAll(Op::Lock, EWOULDBLOCK);
    const NameCheck held = CheckTypedName(fs, a, NameUse::Dump);
    EXPECT_EQ(held.verdict, NameVerdict::Refused);
    EXPECT_EQ(held.error.kind, FileError::Kind::InUse);
    EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
}

// A dropped file's path is a name, never a pattern: a "*" in it is part of
// the name.
TEST(CheckFileName, TakesAStarAsPartOfTheName) {
    // The same path goes through both functions: CheckTypedName stops at the star and answers
    // Pattern, while CheckFileName looks the name up literally and so can answer Usable or
    // Missing.
    TempDir dir;
    dir.Write("a*b.log", "abc");
    const std::string star = dir.File("a*b.log");
    EXPECT_EQ(CheckTypedName(SystemFileSystem(), star, NameUse::Open).verdict, NameVerdict::Pattern);
    EXPECT_EQ(CheckFileName(SystemFileSystem(), star, NameUse::Open).verdict, NameVerdict::Usable);
    EXPECT_EQ(CheckFileName(SystemFileSystem(), dir.File("a*c.log"), NameUse::Open).verdict, NameVerdict::Missing);
}

TEST(NewFileMode, NewFilesGetTheUsualPermissionsUnderEveryMask) {
    const mode_t saved = ::umask(0);
    // The masks are octal and leave the owner's bits alone, so the test can still write its own
    // files. With 0027 the expected mode is 0640. The trace prints the mask in decimal, 23 in that
    // case.
    for (const mode_t mask : {0000, 0002, 0022, 0027, 0077}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        EXPECT_EQ(NewFileMode(), 0666u & ~mask);
        TempDir dir;
        ASSERT_FALSE(CreateEmptyFile(SystemFileSystem(), dir.File("new.log")));
        // An OutputFile reaches its final name by another way than CreateEmptyFile, through
        // Create, Write and Commit, and must end with the same mode. The mode is therefore read
        // only after Commit.
        OutputFile out(SystemFileSystem(), dir.File("written.log"));
        ASSERT_FALSE(out.Create());
        ASSERT_FALSE(out.Write("x", 1));
        ASSERT_FALSE(out.Commit());
        for (const char* name : {"new.log", "written.log"}) {
            struct stat st {};
            ASSERT_EQ(::stat(dir.File(name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << name;
        }
    }
    ::umask(saved);
}

}  // namespace
}  // namespace soramit
