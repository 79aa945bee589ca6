/*
 * Runs the checks made before a file is used (is it a regular file, is it locked, is it the same
 * file as another) against real files in a temporary folder. In the first two tests a
 * FaultyFileSystem stands between the checks and the disk: it counts opens and closes and can make
 * a chosen call fail with a chosen errno. Each test walks a table of cases, and the trace or the
 * printed name tells which row failed.
 */
#include "core/files/file_checks.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::TempDir;

TEST(OpenRegularFile, RefusesAllButRegularFilesAndLeavesNothingOpen) {
    TempDir dir;
    const std::string file = dir.Write("a.log", "abc");
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string text;  // empty: opened
    };
    const std::vector<Case> cases = {
        {file, ""},
        {dir.File("none"), "「" + dir.File("none") + "」が見つかりません。"},
        {dir.Path(), "「" + dir.Path() + "」はディレクトリです。ファイルを指定してください。"},
        {dir.File("fifo"), "「" + dir.File("fifo") + "」は通常のファイルではないため開けません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem fs;
        Handle h = -1;
        FileInfo info;
        const FileError err = OpenRegularFile(fs, c.name, &h, &info);
        EXPECT_EQ(err.text, c.text);
        if (!err) {
            EXPECT_EQ(info.size, 3);
            EXPECT_EQ(fs.Close(h), 0);
        }
        // A refused name may have been opened to find out its type, so opens and closes must
        // balance on that path too; on the accepted path the Close above evens the count.
        EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close));
    }
}

TEST(TakeLock, InUseWhenHeldAndNoErrorWithoutLocks) {
    TempDir dir;
    const std::string file = dir.Write("a.log", "abc");
    struct Case {
        const char* name;
        int fault;  // the lock call's errno, 0 for the real lock
        bool heldElsewhere;
        FileError::Kind kind;
    };
    // ENOLCK and EOPNOTSUPP mean that locks are not to be had here and count as success; EIO is a
    // real failure and must keep its errno in err.code.
    const Case cases[] = {
        {"free", 0, false, FileError::Kind::None},
        {"held exclusively elsewhere", 0, true, FileError::Kind::InUse},
        {"no locks on this file system", ENOLCK, false, FileError::Kind::None},
        {"locks unsupported", EOPNOTSUPP, false, FileError::Kind::None},
        {"another failure", EIO, false, FileError::Kind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem fs;
        if (c.fault != 0) fs.FailAt(Op::Lock, 1, c.fault);
        // flock() locks belong to the open file description, so this second open conflicts with
        // the handle of fs even within one process. Its LOCK_EX rules out the shared lock asked
        // for below.
        const int other = ::open(file.c_str(), O_RDONLY);
        if (c.heldElsewhere) {
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }
        Handle h = -1;
        ASSERT_EQ(fs.Open(file, OpenMode::Read, &h), 0);
        const FileError err = TakeLock(fs, h, LockMode::Shared, file);
        EXPECT_EQ(err.kind, c.kind) << err.text;
        if (c.kind == FileError::Kind::Other) {
            EXPECT_EQ(err.code, c.fault);
        }
        // The handle is still open and readable.
        char byte = 0;
        std::size_t got = 0;
        EXPECT_EQ(fs.ReadAt(h, 0, &byte, 1, &got), 0);
        EXPECT_EQ(got, 1u);
        EXPECT_EQ(fs.Close(h), 0);
        ::close(other);
    }
}

TEST(SameFile, OneFileUnderAnyNameButNotACopy) {
    TempDir dir;
    const std::string file = dir.Write("a.log", "abc");
    const std::string copy = dir.Write("b.log", "abc");
    ASSERT_EQ(::link(file.c_str(), dir.File("hard").c_str()), 0);
    ASSERT_EQ(::symlink(file.c_str(), dir.File("soft").c_str()), 0);
    // A hard link, a symbolic link and a path with "/./" all lead to a.log, while b.log holds
    // equal bytes and is still another file.
    const std::pair<std::string, bool> cases[] = {
        {file, true},  {dir.Path() + "/./a.log", true}, {dir.File("hard"), true}, {dir.File("soft"), true},
        {copy, false}, {dir.File("none"), false},
    };
    for (const auto& [other, same] : cases) {
        EXPECT_EQ(SameFile(SystemFileSystem(), file, other), same) << other;
        EXPECT_EQ(SameFile(SystemFileSystem(), other, file), same) << other;
    }
    // A missing file is not even the same as itself.
    EXPECT_FALSE(SameFile(SystemFileSystem(), dir.File("none"), dir.File("none")));
}

}  // namespace
}  // namespace soramit
