#include "core/files/output_file.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <functional>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::ReadFile;
using test::TempDir;

// An earlier file of the name stays as it was unless the new one is
// complete; permissions a file system cannot keep and a directory sync are
// no reason to give up.
TEST(OutputFile, FailingLookUpPermissionsAndSync) {
    struct Case {
        const char* name;
        Op op;
        int err;
        bool written;
        unsigned mode;  // of the file afterwards: a work file starts as 0600
    };
    const Case cases[] = {
        {"the name cannot be looked up", Op::Stat, EIO, false, 0640},
        {"permissions fail", Op::SetPermissions, EIO, false, 0640},
        {"no permissions on this file system", Op::SetPermissions, EPERM, true, 0600},
        {"the directory sync fails", Op::SyncDirectory, EIO, true, 0640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.Write("out.txt", "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        FaultyFileSystem fs;
        fs.FailAt(c.op, 1, c.err);
        OutputFile out(fs, target);
        FileError err = out.Create();
        if (!err) err = out.Write("new", 3);
        if (!err) err = out.Commit();
        EXPECT_EQ(fs.Fired(), 1);
        EXPECT_EQ(static_cast<bool>(err), !c.written) << err.text;
        if (err) {
            EXPECT_EQ(err.code, c.err);
            EXPECT_NE(err.text.find("「" + target + "」"), std::string::npos) << err.text;
            EXPECT_NE(err.text.find(std::strerror(c.err)), std::string::npos) << err.text;
        }
        EXPECT_EQ(ReadFile(target), c.written ? "new" : "old");
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode);
    }
}

// An OUT that was there when the writing began is replaced only while it is
// that file, unchanged: what another program saved meanwhile stays.  A new
// OUT and an unchanged one are written; a device or FIFO is refused.
TEST(OutputFile, ReplacesOnlyTheFileThatWasThere) {
    struct Case {
        const char* name;
        const char* before;  // OUT at the start (nullptr: none)
        std::function<void(const std::string&)> meanwhile;
        const char* after;  // OUT afterwards
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a new OUT", nullptr, [](const std::string&) {}, "new", false},
        {"an unchanged OUT", "old", [](const std::string&) {}, "new", false},
        {"OUT saved anew meanwhile", "old",
         [](const std::string& out) {
             test::WriteFile(out + ".tmp", "other");
             ASSERT_EQ(::rename((out + ".tmp").c_str(), out.c_str()), 0);
         },
         "other", true},
        {"OUT written meanwhile", "old", [](const std::string& out) { test::WriteFile(out, "longer"); }, "longer",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.File("out.txt");
        if (c.before != nullptr) test::WriteFile(target, c.before);
        OutputFile out(SystemFileSystem(), target);
        ASSERT_FALSE(out.Create());
        ASSERT_FALSE(out.Write("new", 3));
        c.meanwhile(target);
        const FileError err = out.Commit();
        EXPECT_EQ(err.text,
                  c.refused ? "「" + target + "」は書き込みの間に他のプログラムで変更されたため、置き換えませんでした。"
                            : "");
        EXPECT_EQ(ReadFile(target), c.after);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.txt"});
    }
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    OutputFile fifo(SystemFileSystem(), dir.File("fifo"));
    EXPECT_EQ(fifo.Create().text, "「" + dir.File("fifo") + "」は通常のファイルではないため書き込めません。");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"fifo"});
}

// A file written where none was gets 0666 less the umask.
TEST(OutputFile, NewFilePermissionsAre0666LessTheUmask) {
    struct Case {
        unsigned umask;
        unsigned mode;
    };
    const Case cases[] = {{022, 0644}, {002, 0664}, {000, 0666}, {077, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        TempDir dir;
        const test::ScopedUmask umask(c.umask);
        OutputFile out(SystemFileSystem(), dir.File("out.txt"));
        ASSERT_FALSE(out.Create());
        ASSERT_FALSE(out.Write("x", 1));
        ASSERT_FALSE(out.Commit());
        struct stat st {};
        ASSERT_EQ(::stat(dir.File("out.txt").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << std::oct << (st.st_mode & 0777);
    }
}

}  // namespace
}  // namespace soramit
