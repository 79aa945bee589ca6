#include "core/files/work_file.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::ReadFile;
using test::TempDir;

unsigned ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(WorkName, HasAPatternOfItsOwn) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {".LOG.TXT.soramit-k3Xq9Z", true},   {"..soramit-000000", true},      {".a.soramit-abcdef", true},
        {"LOG.TXT.soramit-k3Xq9Z", false},    // not hidden
        {".LOG.TXT.soramit-k3Xq9", false},    // five letters
        {".LOG.TXT.soramit-k3Xq9Zz", false},  // seven
        {".LOG.TXT.soramit-k3Xq-Z", false},  {".LOG.bak.soramit-new", false}, {"Temp.log", false},
        {".soramit-abcdef", false},
    };
    for (const auto& [name, ours] : cases) EXPECT_EQ(IsWorkName(name), ours) << name;

    EXPECT_EQ(WorkPathBeside("/d/LOG.TXT", "abcdef"), "/d/.LOG.TXT.soramit-abcdef");
    EXPECT_EQ(WorkPathBeside("LOG.TXT", "abcdef"), "./.LOG.TXT.soramit-abcdef");
    const std::string longName(255, 'n');
    const std::string path = WorkPathBeside("/d/" + longName, "abcdef");
    EXPECT_EQ(NameOf(path).size(), 255u);
    EXPECT_TRUE(IsWorkName(NameOf(path)));
    EXPECT_NE(RandomWorkSuffix(), RandomWorkSuffix());
}

// Beside a target: a fresh name for every work file, private while it is
// written, the permissions asked for once it is finished.
TEST(WorkFile, BesideATargetEachGetsANameOfItsOwn) {
    TempDir dir;
    const std::string target = dir.Write("LOG.TXT", "old");
    WorkFile a(SystemFileSystem(), Beside{target, "LOG.TXT"});
    WorkFile b(SystemFileSystem(), Beside{target, "LOG.TXT"});
    ASSERT_FALSE(a.Create());
    ASSERT_FALSE(b.Create());
    EXPECT_NE(a.Path(), b.Path());
    for (const WorkFile* w : {&a, &b}) {
        EXPECT_EQ(DirectoryOf(w->Path()), dir.Path());
        EXPECT_TRUE(IsWorkName(NameOf(w->Path()))) << w->Path();
        EXPECT_EQ(NameOf(w->Path()).rfind(".LOG.TXT.soramit-", 0), 0u) << w->Path();
        EXPECT_EQ(ModeOf(w->Path()), 0600u);
    }
    ASSERT_FALSE(a.Write("new", 3));
    ASSERT_FALSE(a.Finish(0640));
    EXPECT_EQ(ModeOf(a.Path()), 0640u);
    EXPECT_EQ(ReadFile(a.Path()), "new");
    const std::string gone = b.Path();
    ASSERT_FALSE(b.Abandon());
    EXPECT_FALSE(test::FileExists(gone));
    EXPECT_EQ(ReadFile(target), "old");
}

// A name that is taken is never opened, whatever holds it: beside a target
// another name is drawn; at an exact path the work file is refused.  Nothing
// that was there is changed, and nothing is left of a work file that could
// not be created.
TEST(WorkFile, ANameThatIsTakenIsLeftAlone) {
    struct Case {
        const char* name;
        bool beside;
        const char* planted;  // at the exact path: "file", "link" or nothing
        int failing;          // how many creates fail first
        int faultErr;
        bool failAll;
        int creates;  // creates asked for
        int err;      // the error of Create, 0 for success
    };
    const std::vector<Case> cases = {
        {"beside: the first name drawn is taken", true, nullptr, 1, EEXIST, false, 2, 0},
        {"beside: three names are taken", true, nullptr, 3, EEXIST, false, 4, 0},
        {"beside: every name is taken", true, nullptr, 0, EEXIST, true, WorkNameAttempts, EEXIST},
        {"beside: another failure is not retried", true, nullptr, 1, EACCES, false, 1, EACCES},
        {"exact: a file is there", false, "file", 0, 0, false, 1, EEXIST},
        {"exact: a symbolic link is there", false, "link", 0, 0, false, 1, EEXIST},
        {"exact: a dangling symbolic link is there", false, "dangling", 0, 0, false, 1, EEXIST},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir.Write("LOG.TXT", "log");
        const std::string victim = dir.Write("victim.txt", "victim");
        const std::string exact = dir.File("work");
        if (c.planted != nullptr && std::strcmp(c.planted, "file") == 0) dir.Write("work", "someone's");
        if (c.planted != nullptr && std::strcmp(c.planted, "link") == 0) {
            ASSERT_EQ(::symlink(victim.c_str(), exact.c_str()), 0);
        }
        if (c.planted != nullptr && std::strcmp(c.planted, "dangling") == 0) {
            ASSERT_EQ(::symlink(dir.File("nowhere").c_str(), exact.c_str()), 0);
        }
        const auto before = dir.Entries();
        FaultyFileSystem fs;
        if (c.failAll) fs.FailAll(Op::Create, c.faultErr);
        for (int nth = 1; nth <= c.failing; ++nth) fs.FailAt(Op::Create, nth, c.faultErr);
        WorkFile w = c.beside ? WorkFile(fs, Beside{target, "LOG.TXT"}) : WorkFile(fs, exact);
        const FileError err = w.Create();
        EXPECT_EQ(err.code, c.err) << err.text;
        EXPECT_EQ(fs.Calls(Op::Create), c.creates);
        EXPECT_EQ(ReadFile(victim), "victim");
        EXPECT_EQ(ReadFile(target), "log");
        if (c.err != 0) {
            // Named as the user knows the file.
            EXPECT_NE(err.text.find(c.beside ? "「LOG.TXT」" : "「" + exact + "」"), std::string::npos) << err.text;
            EXPECT_EQ(dir.Entries(), before);
        } else {
            ASSERT_FALSE(w.Finish(0644));
            EXPECT_EQ(dir.Entries().size(), before.size() + 1);
        }
        if (c.planted != nullptr && std::strcmp(c.planted, "file") == 0) {
            EXPECT_EQ(ReadFile(exact), "someone's");
        }
    }
}

// Without a name: the folder never lists it, Path() reaches it while the
// work file lives, and nothing is left once it goes.  A file system that
// has no such files gets a named work file instead; any other failure is
// reported as the creation of a work file.
TEST(WorkFile, WithoutANameNothingIsLeft) {
    struct Case {
        const char* name;
        int unnamedErr;  // how an unnamed create fails, 0 for not at all
        bool named;      // the work file has a name
        int err;         // the error of Create
    };
    const std::vector<Case> cases = {
        {"unnamed files", 0, false, 0},
        {"a file system without them", EOPNOTSUPP, true, 0},
        {"a folder that refuses it", EACCES, false, EACCES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        FaultyFileSystem fs;
        if (c.unnamedErr != 0) fs.FailOpens(OpenMode::CreateUnnamed, c.unnamedErr);
        std::string path;
        {
            WorkFile w(fs, Unnamed{dir.Path(), "soramit-stdin", "-"});
            const FileError err = w.Create();
            ASSERT_EQ(err.code, c.err) << err.text;
            if (c.err != 0) {
                EXPECT_EQ(err.text.rfind("「-」", 0), 0u) << err.text;
                EXPECT_TRUE(dir.Entries().empty());
                continue;
            }
            ASSERT_FALSE(w.Write("spooled", 7));
            ASSERT_FALSE(w.Finish(0600));
            path = w.Path();
            EXPECT_EQ(w.HasName(), c.named);
            EXPECT_EQ(ReadFile(path), "spooled");
            const std::vector<std::string> entries = dir.Entries();
            if (c.named) {
                ASSERT_EQ(entries.size(), 1u);
                EXPECT_EQ(entries[0].rfind(".soramit-stdin.soramit-", 0), 0u) << entries[0];
                EXPECT_TRUE(IsWorkName(entries[0])) << entries[0];
            } else {
                EXPECT_TRUE(entries.empty());
                EXPECT_EQ(path.rfind("/proc/self/fd/", 0), 0u) << path;
            }
        }
        // A finished named work file stays for its owner to remove.
        EXPECT_EQ(dir.Entries().size(), c.named ? 1u : 0u);
        if (!c.named) {
            EXPECT_FALSE(test::FileExists(path)) << path;
        }
    }
}

}  // namespace
}  // namespace soramit
