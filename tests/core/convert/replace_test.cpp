/*
 * Rewrites files through ReplaceLineRange, InsertBeforeLine and ReplaceWithBackup and compares the
 * resulting bytes, the backup and the directory's whole list of names, so that a leftover work
 * file shows up as an extra entry. Fixture writes a file and opens it; the rewrite then works on
 * that open file. FaultyFileSystem counts calls and makes a chosen one fail, which is why counts
 * are usually reset after opening and before faults are set. The last tests take the exclusive
 * lock with ProbeExclusive, give it back with EndExclusive, or use RecoverFromProbe to get the
 * file open again after a failed probe.
 */
#include "core/files/replace.h"
#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"

#include "support/faulty_file_system.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::Op;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

// The name is cut at its first dot, so a.b.c becomes a.bak and not a.b.bak. Dots in a directory
// name do not count: /d.x/LOG has no extension and simply gains one. A.bak would map to itself,
// and the backup would then be the very file being replaced, so it gets a second .bak.
TEST(BackupPath, StaysInTheFilesDirectory) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/d/A.LOG", "/d/A.bak"},     {"/d/LOG.TXT", "/d/LOG.bak"},   {"/d/a.b.c", "/d/a.bak"},
        {"/d.x/LOG", "/d.x/LOG.bak"}, {"/d/A.bak", "/d/A.bak.bak"},   {"/d/A.", "/d/A.bak"},
        {"LOG.TXT", "LOG.bak"},       {"rel.d/log", "rel.d/log.bak"}, {"/LOG.TXT", "/LOG.bak"},
    };
    for (const auto& [path, backup] : cases) EXPECT_EQ(BackupPath(path), backup) << path;
}

// Ends each line with two bytes, so a range that kept or dropped only half of a line end would
// show in the byte comparison.
std::string ThreeLines() { return "line one\r\nline two\r\nline three\r\n"; }

// One file in a directory of its own, already open. The file works through the given file system
// for its whole life, so a test must declare that file system before the fixture. As dir is
// declared before file, it is destroyed after it.
struct Fixture {
    TempDir dir;
    OpenFile file;
    std::string path;
    explicit Fixture(const std::string& bytes, FileSystem& fs = SystemFileSystem(), const char* name = "LOG.TXT")
        : file(fs) {
        path = dir.Write(name, bytes);
        file.SetOpenFileName(path);
        // This open is the first one a counting file system sees; tests that do not reset the
        // counts must number later opens from 2. The check is an EXPECT because a fatal gtest
        // assertion returns from its function and cannot stand in a constructor.
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
    }
};

TEST(ReplaceLineRange, RemovesOrReplacesLines) {
    struct Case {
        const char* name;
        std::int32_t first, last;
        RangeMode mode;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"first line", 1, 1, RangeMode::Delete, "", "line two\r\nline three\r\n"},
        {"last line", 3, 3, RangeMode::Delete, "", "line one\r\nline two\r\n"},
        {"every line", 1, 3, RangeMode::Delete, "", ""},
        {"middle line replaced", 2, 2, RangeMode::ReplaceWithText, "X\r\n", "line one\r\nX\r\nline three\r\n"},
        {"text without line end joins the next line", 2, 2, RangeMode::ReplaceWithText, "X",
         "line one\r\nXline three\r\n"},
        {"empty text deletes", 1, 2, RangeMode::ReplaceWithText, "", "line three\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(ThreeLines());
        const FileError err = ReplaceLineRange(f.file, LineNumber(c.first), LineNumber(c.last), c.mode, c.text, true);
        ASSERT_FALSE(err) << err.text;
        EXPECT_EQ(ReadFile(f.path), c.expected);
        // With noBackup set, neither a LOG.bak nor a work file may remain beside the rewritten
        // file.
        EXPECT_EQ(f.dir.Entries(), std::vector<std::string>{"LOG.TXT"});
    }
}

TEST(InsertBeforeLine, PutsTheTextInFrontOfTheLineAndRemovesNothing) {
    struct Case {
        const char* name;
        std::string file;
        std::int32_t at;
        std::string text;
        std::string expected;
    };
    // A position one past the last line means the end of the file. An empty file has no lines, so
    // 1 is its end; "a\nb" has two, so 3 is, and since the last line has no line end the text
    // lands directly behind the b.
    const std::vector<Case> cases = {
        {"empty file", "", 1, "new\r\n", "new\r\n"},
        {"before the first line", ThreeLines(), 1, "X\n", "X\nline one\r\nline two\r\nline three\r\n"},
        {"before the middle line", ThreeLines(), 2, "X", "line one\r\nXline two\r\nline three\r\n"},
        {"after the last line", ThreeLines(), 4, "end", ThreeLines() + "end"},
        {"after a last line without line end", "a\nb", 3, "c", "a\nbc"},
        {"nothing to put in", ThreeLines(), 2, "", ThreeLines()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.file);
        const FileError err = InsertBeforeLine(f.file, LineNumber(c.at), c.text, true);
        ASSERT_FALSE(err) << err.text;
        EXPECT_EQ(ReadFile(f.path), c.expected);
        EXPECT_EQ(f.dir.Entries(), std::vector<std::string>{"LOG.TXT"});
    }
    // Outside 1 … LineCount + 1 nothing is written.
    Fixture f(ThreeLines());
    // Three lines allow the positions 1 to 4, so 0 and 5 are the nearest ones that must be
    // refused.
    for (int at : {0, 5}) EXPECT_TRUE(InsertBeforeLine(f.file, LineNumber(at), "X", true)) << at;
    EXPECT_EQ(ReadFile(f.path), ThreeLines());
    EXPECT_EQ(f.dir.Entries(), std::vector<std::string>{"LOG.TXT"});
}

TEST(ReplaceLineRange, CopiesLargeFilesInPiecesByteForByte) {
    // More than 64,000 bytes before the range and after it, lines past the
    // indexed limit included.
    std::string before;
    // Stops after 8,426 lines and 100,002 bytes, the first size that reaches the limit, so the
    // line to cut is number 8,427.
    for (int i = 0; before.size() < 100'000; ++i) before += "before " + std::to_string(i) + "\n";
    std::string after;
    for (int i = 0; i < 70'000; ++i) after += "z\n";
    FaultyFileSystem fs;
    Fixture f(before + "cut me\n" + after, fs);
    // Finds the line by its offset instead of a fixed number. The text before it ends with a line
    // end, so the first line starting at or past before.size() is exactly "cut me".
    LineNumber cut(1);
    while (f.file.LineStart(cut).Offset() < static_cast<std::int64_t>(before.size())) ++cut;
    // The search above may itself read from the file; only the reads of the rewrite are to be
    // counted.
    fs.ResetCounts();
    ASSERT_FALSE(ReplaceLineRange(f.file, cut, cut, RangeMode::Delete, "", true));
    EXPECT_EQ(ReadFile(f.path), before + after);
    // A lower bound, not an exact count: it shows that the file was read in several pieces and not
    // in one go.
    EXPECT_GE(fs.Calls(Op::Read), 3 + 5);
}

TEST(ReplaceLineRange, RefusesBadRangesButNoName) {
    {
        Fixture f(ThreeLines());
        for (auto [first, last] : {std::pair{0, 1}, {2, 1}, {1, 4}, {4, 4}}) {
            EXPECT_TRUE(ReplaceLineRange(f.file, LineNumber(first), LineNumber(last), RangeMode::Delete, "", true))
                << first << "-" << last;
        }
        EXPECT_EQ(ReadFile(f.path), ThreeLines());
        EXPECT_EQ(f.dir.Entries(), std::vector<std::string>{"LOG.TXT"});
    }
    // Every work file has a name of its own, so a file named like the fixed
    // work names of old is rewritten like any other.
    for (const char* name : {"asdfgh.jkl", "Temp.log"}) {
        Fixture f(ThreeLines(), SystemFileSystem(), name);
        const FileError err = ReplaceLineRange(f.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", true);
        ASSERT_FALSE(err) << err.text;
        EXPECT_EQ(ReadFile(f.path), "line two\r\nline three\r\n");
        EXPECT_EQ(f.dir.Entries(), std::vector<std::string>{name});
    }
}

TEST(ReplaceWithBackup, KeepsTheOldFileOnlyWhenAsked) {
    for (const bool noBackup : {true, false}) {
        SCOPED_TRACE(noBackup ? "no backup" : "backup");
        TempDir dir;
        const std::string log = dir.Write("LOG.TXT", "old");
        dir.Write("LOG.bak", "older");
        const std::string work = dir.Write("Temp.log", "new");
        // The state of the file as it was read, handed to the replacement along with the two
        // paths. It has to be taken after the file was written, or it would describe another state
        // than the one being replaced.
        FileInfo read;
        ASSERT_EQ(SystemFileSystem().Stat(log, &read), 0);
        ASSERT_FALSE(ReplaceWithBackup(SystemFileSystem(), {log, work, read, noBackup, {}, {}}));
        EXPECT_EQ(ReadFile(log), "new");
        EXPECT_EQ(ReadFile(dir.File("LOG.bak")), noBackup ? "older" : "old");
        // Temp.log is gone in both runs: the work file is moved into place, not copied and left.
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
    }
}

// The link must go on pointing to the rewritten file. A rename onto the link's own path would put
// a regular file there and leave the target with its old contents.
TEST(ReplaceWithBackup, KeepsPermissionsAndFollowsSymbolicLinks) {
    TempDir dir;
    ::mkdir(dir.File("real").c_str(), 0700);
    const std::string target = dir.Write("real/LOG.TXT", "a\nb\n");
    ::chmod(target.c_str(), 0640);
    const std::string link = dir.File("link.log");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    // Only the fixture's OpenFile is needed; its own empty LOG.TXT lies in another directory and
    // is left as soon as the link's name is set.
    Fixture f("", SystemFileSystem());
    f.file.SetOpenFileName(link);
    ASSERT_FALSE(f.file.ReopenFile());
    ASSERT_FALSE(ReplaceLineRange(f.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", false));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report a regular file either
    // way.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile(target), "b\n");
    // The backup is named after the target and lies beside it, as real/LOG.bak, not as link.bak
    // beside the link.
    EXPECT_EQ(ReadFile(dir.File("real/LOG.bak")), "a\nb\n");
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // The rewritten contents come from a newly created work file, so the mode survives only if it
    // is carried over from the old file.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(ReplaceWithBackup, CopiesWhenTheFileSystemRefusesHardLinks) {
    FaultyFileSystem fs;
    // The refused link must not end the rewrite: the backup is made by copying instead, and the
    // result is the same as with a link.
    fs.FailAt(Op::Link, 1, EPERM);
    Fixture f(ThreeLines(), fs);
    ASSERT_FALSE(ReplaceLineRange(f.file, LineNumber(2), LineNumber(2), RangeMode::Delete, "", false));
    EXPECT_EQ(ReadFile(f.path), "line one\r\nline three\r\n");
    EXPECT_EQ(ReadFile(f.dir.File("LOG.bak")), ThreeLines());
    EXPECT_EQ(f.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
}

// Every step of a rewrite that can fail, failed one call at a time: the
// original stays byte for byte, the failure is reported, and no work file is
// left behind.
TEST(ReplaceLineRange, NoFailingStepLosesOrChangesTheFile) {
    std::string original;
    // Large enough that reading and writing take more than one call, which gives the loop below a
    // failure in the middle of the copying as well as at its start.
    for (int i = 0; original.size() < 700'000; ++i) original += "ログの行 " + std::to_string(i) + "\r\n";
    const std::string oldBackup = "the backup of an earlier rewrite\n";
    const Op ops[] = {Op::Create, Op::Read, Op::Write, Op::Flush, Op::Close, Op::Link, Op::Rename, Op::Remove};

    for (const bool noBackup : {true, false}) {
        for (const bool staleStaging : {false, true}) {
            // The staging name belongs to the making of a backup, so a stale one has no bearing on
            // a run without backup.
            if (noBackup && staleStaging) continue;
            auto prepare = [&](FaultyFileSystem& fs, std::unique_ptr<Fixture>& f) {
                f = std::make_unique<Fixture>(original, fs);
                f->dir.Write("LOG.bak", oldBackup);
                if (staleStaging) f->dir.Write(".LOG.bak.soramit-new", "left by a crash");
                // Drops the calls made while opening, so that the first call of each kind is the
                // first one of the rewrite, in the counting run and in the failing runs alike.
                fs.ResetCounts();
            };
            auto run = [&](Fixture& f) {
                return ReplaceLineRange(f.file, LineNumber(3), LineNumber(10), RangeMode::ReplaceWithText, "edited\r\n",
                                        noBackup);
            };
            // A run without faults, prepared in the same way, tells how many calls of each
            // operation there are to fail and what the finished file must look like.
            FaultyFileSystem counter;
            std::unique_ptr<Fixture> clean;
            prepare(counter, clean);
            ASSERT_FALSE(run(*clean));
            const std::string rewritten = ReadFile(clean->path);

            for (const Op op : ops) {
                for (int nth = 1; nth <= counter.Calls(op); ++nth) {
                    SCOPED_TRACE(std::string(noBackup ? "no backup, " : "backup, ") +
                                 (staleStaging ? "stale staging, " : "") + test::OpName(op) + " #" +
                                 std::to_string(nth));
                    FaultyFileSystem fs;
                    std::unique_ptr<Fixture> f;
                    prepare(fs, f);
                    const auto before = f->dir.Entries();
                    fs.FailAt(op, nth, op == Op::Write ? ENOSPC : EIO);
                    const FileError err = run(*f);
                    // Without this check a fault that was never reached would pass as a rewrite
                    // that survived it.
                    ASSERT_EQ(fs.Fired(), 1);
                    if (!err) {
                        // Only steps after the atomic rename may fail quietly,
                        // and then the new contents are complete.
                        EXPECT_EQ(ReadFile(f->path), rewritten);
                        // The checks below expect the old contents and do not apply to a run that
                        // succeeded.
                        continue;
                    }
                    EXPECT_FALSE(err.text.empty());
                    EXPECT_EQ(ReadFile(f->path), original);
                    // The backup is the earlier one, or already the original's copy.
                    const std::string backup = ReadFile(f->dir.File("LOG.bak"));
                    if (noBackup) {
                        EXPECT_EQ(backup, oldBackup);
                    } else {
                        // Which one depends on the step that failed. A failure before the new
                        // backup takes its name leaves the earlier one; if the later rename onto
                        // LOG.TXT fails, LOG.bak already holds the original.
                        EXPECT_TRUE(backup == oldBackup || backup == original);
                    }
                    auto after = f->dir.Entries();
                    for (const std::string& name : after) EXPECT_FALSE(IsWorkName(name)) << name;
                    // A stale staging file may be gone or still there; nothing else is new.
                    std::erase(after, ".LOG.bak.soramit-new");
                    auto expected = before;
                    // Taken out of both lists, so that they compare equal whether the run removed
                    // the stale name or not.
                    std::erase(expected, ".LOG.bak.soramit-new");
                    EXPECT_EQ(after, expected);
                }
            }
        }
    }
}

// Looking files up, setting the work file's permissions and syncing the
// directory, each failed in turn (the backup also by copy): a failure
// before the rename is reported and changes nothing; the directory sync
// after it is best effort, as is the clean-up of a staging name.
TEST(ReplaceLineRange, FailingLookUpsPermissionsAndSyncs) {
    for (const bool copied : {false, true}) {
        auto prepare = [&](FaultyFileSystem& fs, std::unique_ptr<Fixture>& f) {
            f = std::make_unique<Fixture>(ThreeLines(), fs);
            f->dir.Write("LOG.bak", "older");
            fs.ResetCounts();
            // Set in the counting run too, so that both runs take the copying path and their call
            // numbers match. It comes after ResetCounts, so that it means the first link of the
            // rewrite.
            if (copied) fs.FailAt(Op::Link, 1, EPERM);
        };
        auto run = [](Fixture& f) {
            return ReplaceLineRange(f.file, LineNumber(2), LineNumber(2), RangeMode::Delete, "", false);
        };
        FaultyFileSystem counter;
        std::unique_ptr<Fixture> clean;
        prepare(counter, clean);
        ASSERT_FALSE(run(*clean));
        // Guards the loop below, which would test nothing if no look-ups were counted.
        ASSERT_GE(counter.Calls(Op::Stat), 3);

        std::vector<std::pair<Op, int>> steps;
        for (const Op op : {Op::Stat, Op::SetPermissions, Op::SyncDirectory}) {
            for (int nth = 1; nth <= counter.Calls(op); ++nth) steps.emplace_back(op, nth);
        }
        for (const auto& [op, nth] : steps) {
            SCOPED_TRACE(std::string(copied ? "copied backup, " : "") + test::OpName(op) + " #" + std::to_string(nth));
            FaultyFileSystem fs;
            std::unique_ptr<Fixture> f;
            prepare(fs, f);
            const auto before = f->dir.Entries();
            fs.FailAt(op, nth, EIO);
            const FileError err = run(*f);
            // At least one, not exactly one: with a copied backup the refused link fires as well,
            // so a run can reach two.
            ASSERT_GE(fs.Fired(), 1);
            // Only these two operations have a fixed outcome. A failing Stat may end the rewrite
            // or be got over, and the branches below check that either result is complete.
            if (op == Op::SetPermissions) {
                EXPECT_TRUE(err);
            }
            if (op == Op::SyncDirectory) {
                EXPECT_FALSE(err) << err.text;
            }
            if (err) {
                EXPECT_EQ(err.code, EIO);
                EXPECT_NE(err.text.find(std::strerror(EIO)), std::string::npos) << err.text;
                EXPECT_EQ(ReadFile(f->path), ThreeLines());
                // Stricter than the test above: here a reported failure must also leave the
                // earlier backup in place, so it has to come before the new one takes that name.
                EXPECT_EQ(ReadFile(f->dir.File("LOG.bak")), "older");
                EXPECT_EQ(f->dir.Entries(), before);
            } else {
                EXPECT_EQ(ReadFile(f->path), "line one\r\nline three\r\n");
                EXPECT_EQ(ReadFile(f->dir.File("LOG.bak")), ThreeLines());
            }
        }
    }
}

TEST(ReplaceLineRange, FailedCleanupIsReportedAndTheFileKept) {
    FaultyFileSystem fs;
    Fixture f(ThreeLines(), fs);
    fs.ResetCounts();
    fs.FailAt(Op::Write, 1, ENOSPC);
    // The first write fails, and then the removal of the work file it was meant for, so that file
    // has to stay behind.
    fs.FailAt(Op::Remove, 1, EACCES);
    const FileError err = ReplaceLineRange(f.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", true);
    ASSERT_TRUE(err);
    EXPECT_NE(err.text.find(std::strerror(ENOSPC)), std::string::npos) << err.text;
    // The message keeps the cause of the failure and also names the work file, since the user is
    // left with it.
    EXPECT_NE(err.text.find(".LOG.TXT.soramit-"), std::string::npos) << err.text;
    EXPECT_EQ(ReadFile(f.path), ThreeLines());
}

TEST(ProbeExclusive, AnotherHolderGivesTheInUseReportAndKeepsTheFileViewable) {
    Fixture f(ThreeLines());
    // A flock lock belongs to the opening, not to the process, so a second open in this same
    // process conflicts with the fixture's file just as another program would.
    const int other = ::open(f.path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);  // another viewer shows the file

    const FileError err = ProbeExclusive(f.file);
    ASSERT_EQ(err.kind, FileError::Kind::InUse);
    ScriptedPrompter prompter;
    // False means that the file is open again, not that nothing was wrong: the conflict itself is
    // reported through the prompter.
    EXPECT_FALSE(RecoverFromProbe(f.file, prompter, err));
    ASSERT_EQ(prompter.Records().size(), 1u);
    EXPECT_EQ(prompter.Records()[0].text, "「" + f.path + "」は、他のアプリケーションで使用中のため更新できません。");
    EXPECT_EQ(prompter.Records()[0].icon, Icon::Exclamation);

    f.file.Reader().Seek(f.file.LineStart(LineNumber(2)));
    f.file.Reader().ReadLine();
    // "line two" has 8 bytes and its line end 2; the length includes both. Reading it shows that
    // the reader works on the reopened file.
    EXPECT_EQ(f.file.Reader().LineLength(), 10);
    ::close(other);

    // With no other holder the probe succeeds and keeps others out.
    ASSERT_FALSE(ProbeExclusive(f.file));
    const int third = ::open(f.path.c_str(), O_RDONLY);
    // A shared lock is refused only while an exclusive one is held. LOCK_NB makes the call fail at
    // once; without it the test would wait for itself forever.
    EXPECT_NE(::flock(third, LOCK_SH | LOCK_NB), 0);
    EndExclusive(f.file);
    EXPECT_EQ(::flock(third, LOCK_SH | LOCK_NB), 0);
    ::close(third);
}

// A probe that loses the file: whatever cannot be opened again is
// reported, and the file is closed rather than left open without a handle.
TEST(RecoverFromProbe, AFileThatCannotBeOpenedAgainIsReportedAndClosed) {
    struct Case {
        const char* name;
        // Open 1 is the fixture's, 2 the probe's and 3 the reopening, as the counts are not reset
        // here.
        std::vector<std::pair<int, int>> openFaults;  // (nth open, the fixture's first, errno)
        bool removed;
        bool recovered;
        std::size_t messages;
    };
    const std::vector<Case> cases = {
        {"the probe fails, the reopen works", {{2, EIO}}, false, true, 1},
        {"both fail alike", {{2, EACCES}, {3, EACCES}}, false, false, 1},
        {"the reopen fails otherwise", {{2, EACCES}, {3, EIO}}, false, false, 2},
        {"the file was removed", {}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem fs;
        Fixture f(ThreeLines(), fs);
        for (const auto& [nth, err] : c.openFaults) fs.FailAt(Op::Open, nth, err);
        if (c.removed) {
            ASSERT_EQ(::unlink(f.path.c_str()), 0);
        }
        const FileError probe = ProbeExclusive(f.file);
        ASSERT_TRUE(probe);
        ScriptedPrompter prompter;
        const FileError reopen = RecoverFromProbe(f.file, prompter, probe);
        // A second message appears only if the reopening fails for another reason than the probe.
        // Two EACCES give one message, EACCES and then EIO give two, and a removed file is missing
        // both times and reported once.
        ASSERT_EQ(prompter.Records().size(), c.messages);
        EXPECT_EQ(prompter.Records()[0].text, probe.text);
        // The file number and the raw handle must agree; one without the other would be a file
        // that counts as open but cannot be read.
        EXPECT_EQ(f.file.OpenFileNumber() != 0, c.recovered);
        EXPECT_EQ(f.file.RawHandle() >= 0, c.recovered);
        EXPECT_EQ(static_cast<bool>(reopen), !c.recovered);
        if (c.messages == 2) {
            EXPECT_EQ(prompter.Records()[1].text, reopen.text);
            EXPECT_EQ(reopen.code, EIO);
        }
        if (c.recovered) {
            f.file.Reader().Seek(f.file.LineStart(LineNumber(2)));
            f.file.Reader().ReadLine();
            EXPECT_EQ(f.file.Reader().LineLength(), 10);
        }
        // Successful opens against closes, so no handle leaks. When recovered, the fixture's open
        // and the reopening make 2, with 1 close and one handle still held; otherwise each open
        // has its close.
        EXPECT_EQ(fs.Opened(), fs.Calls(Op::Close) + (c.recovered ? 1 : 0));
    }
}

TEST(FileInUseReport, Texts) {
    ScriptedPrompter prompter;
    FileInUseReport(prompter, "A.LOG", ReportMode::Reference, FileError::InUse());
    // Only an in-use error gets the fixed sentence, whose ending follows the mode. Any other error
    // is shown with its own text, so the message names Temp.log and not A.LOG, and it carries no
    // icon.
    FileInUseReport(prompter, "A.LOG", ReportMode::Update,
                    FileError::FromErrno(ENOSPC, "Temp.log", "に書き込めません"));
    ASSERT_EQ(prompter.Records().size(), 2u);
    EXPECT_EQ(prompter.Records()[0].text, "「A.LOG」は、他のアプリケーションで使用中のため参照できません。");
    EXPECT_EQ(prompter.Records()[0].icon, Icon::Exclamation);
    EXPECT_EQ(prompter.Records()[1].text, std::string("「Temp.log」に書き込めません: ") + std::strerror(ENOSPC));
    EXPECT_EQ(prompter.Records()[1].icon, Icon::None);
}

}  // namespace
}  // namespace soramit
