// What a rewrite in place makes sure of before it replaces the file: that
// the file is still the one it read, that it may be written, and that a
// backup leaves nothing behind that the run could not remove.
#include "core/convert/line_range.h"
#include "core/convert/rewrite_session.h"
#include "core/files/file_checks.h"
#include "core/files/replace.h"

#include "support/faulty_file_system.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <functional>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::FileExists;
using test::Op;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

const std::string Original = "line one\nline %41\nline three\n";

struct Opened {
    TempDir dir;
    OpenFile file;
    std::string path;
    explicit Opened(FileSystem& fs = SystemFileSystem()) : file(fs) {
        path = dir.Write("LOG.TXT", Original);
        dir.Write("LOG.bak", "older");
        file.SetOpenFileName(path);
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
    }
};

struct timespec MtimeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0);
    return st.st_mtim;
}

void SetMtime(const std::string& path, struct timespec mtime) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, mtime};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// What another program does to the file while the rewrite runs; returns
// what the file then holds (nullopt: no file).
struct Change {
    const char* name;
    std::function<std::optional<std::string>(const std::string&)> apply;
};

std::vector<Change> Changes() {
    return {
        {"saved anew (written, renamed over)",
         [](const std::string& path) -> std::optional<std::string> {
             test::WriteFile(path + ".new", "the other program's\n");
             EXPECT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
             return "the other program's\n";
         }},
        {"written in place, same size, a time that differs below the second",
         [](const std::string& path) -> std::optional<std::string> {
             const struct timespec before = MtimeOf(path);
             std::string changed = Original;
             changed[0] = 'L';
             test::WriteFile(path, changed);
             SetMtime(path, {before.tv_sec, before.tv_nsec == 0 ? 1 : before.tv_nsec - 1});
             return changed;
         }},
        {"appended to",
         [](const std::string& path) -> std::optional<std::string> {
             const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
             EXPECT_EQ(::write(fd, "more\n", 5), 5);
             ::close(fd);
             return Original + "more\n";
         }},
        {"only its time changed",
         [](const std::string& path) -> std::optional<std::string> {
             struct timespec t = MtimeOf(path);
             t.tv_sec += 1;
             SetMtime(path, t);
             return Original;
         }},
        {"removed",
         [](const std::string& path) -> std::optional<std::string> {
             EXPECT_EQ(::unlink(path.c_str()), 0);
             return std::nullopt;
         }},
    };
}

// The ways to rewrite the open file; each runs `during` just before the
// file is replaced and returns the error it reported.
struct Rewrite {
    const char* name;
    bool changedFirst;  // the change comes before the rewrite starts
    std::function<FileError(Opened&, bool noBackup, const std::function<void()>& during)> run;
};

std::vector<Rewrite> Rewrites() {
    auto session = [](RewriteCommand command) {
        return [command](Opened& o, bool noBackup, const std::function<void()>& during) {
            RewriteOptions options;
            options.noBackup = noBackup;
            options.beforeReplace = during;
            ScriptedPrompter reports;
            RewriteHooks hooks;
            RewriteSession s(o.file, command, reports, std::move(options));
            if (s.Run(hooks) == RewriteOutcome::Done) return FileError{};
            EXPECT_TRUE(o.file.IsOpen());
            return FileError::Message(reports.Records().empty() ? "?" : reports.Records()[0].text);
        };
    };
    return {
        {"line range, changed during the pass", false,
         [](Opened& o, bool noBackup, const std::function<void()>& during) {
             return ReplaceLineRange(o.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", noBackup, during);
         }},
        {"line range, changed since the file was opened", true,
         [](Opened& o, bool noBackup, const std::function<void()>& during) {
             during();
             return ReplaceLineRange(o.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", noBackup);
         }},
        {"2ﾊﾞｲﾄ改行", false, session(RewriteCommand::TwoByteNewline)},
        {"MIMEｺｰﾄﾞをｴﾝｺｰﾄﾞ", false, session(RewriteCommand::MimeDecode)},
    };
}

// Another program's work is never lost: whatever it left is kept, the
// refusal names the file, and nothing of the run is left behind.
TEST(ReplaceOnlyTheFileRead, AFileChangedMeanwhileIsKept) {
    for (const Rewrite& rewrite : Rewrites()) {
        for (const Change& change : Changes()) {
            for (const bool noBackup : {true, false}) {
                SCOPED_TRACE(std::string(rewrite.name) + ", " + change.name + (noBackup ? "" : ", backup"));
                Opened o;
                std::optional<std::string> left;
                const FileError err = rewrite.run(o, noBackup, [&] { left = change.apply(o.path); });
                // A file gone before the rewrite starts is simply missing.
                EXPECT_EQ(
                    err.text,
                    !left && rewrite.changedFirst
                        ? "「" + o.path + "」が見つかりません。"
                        : "「" + o.path + "」は読み込んだ後に他のプログラムで変更されたため、書き換えませんでした。");
                if (left) {
                    EXPECT_EQ(ReadFile(o.path), *left);
                    EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
                } else {
                    EXPECT_FALSE(FileExists(o.path));
                    EXPECT_EQ(o.dir.Entries(), std::vector<std::string>{"LOG.bak"});
                }
                EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
            }
        }
    }
}

// Without any change the same runs replace the file.
TEST(ReplaceOnlyTheFileRead, AnUnchangedFileIsReplaced) {
    for (const Rewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.name);
        Opened o;
        const FileError err = rewrite.run(o, false, [] {});
        EXPECT_FALSE(err) << err.text;
        EXPECT_NE(ReadFile(o.path), Original);
        EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), Original);
        EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
    }
}

// A file the user may not write is refused before anything is written,
// also where the folder is writable; a file without any write permission is
// refused to every user.
TEST(ReadOnlyFile, IsNotRewrittenInPlace) {
    struct Case {
        const char* name;
        unsigned mode;
        bool writable;  // what the file system says of the user's right to write it
    };
    const Case cases[] = {
        {"no write permission at all", 0444, true},
        {"write permission for others only", 0644, false},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            if (rewrite.changedFirst) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + rewrite.name);
            FaultyFileSystem fs;
            Opened o(fs);
            ASSERT_EQ(::chmod(o.path.c_str(), c.mode), 0);
            fs.SetFileWritable(fs.RealPath(o.path), c.writable);
            fs.ResetCounts();
            const FileError err = rewrite.run(o, false, [] {});
            EXPECT_EQ(err.text, "「" + o.path + "」は読み取り専用のため書き換えられません。");
            EXPECT_EQ(fs.Calls(Op::Create), 0);
            EXPECT_EQ(fs.Calls(Op::Link), 0);
            EXPECT_EQ(fs.Calls(Op::Rename), 0);
            EXPECT_EQ(ReadFile(o.path), Original);
            EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
            EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
        }
    }
}

// A full disk, a refused permission or a failing disk is reported for the
// file the user named (or its backup), never for the hidden work file.
TEST(RewriteFailures, NameTheFileNotTheWorkFile) {
    struct Case {
        const char* name;
        Op op;
        int err;
        int nth;
        bool copiedBackup;
        const char* named;  // the name in the message
    };
    const Case cases[] = {
        {"the work file cannot be created", Op::Create, EACCES, 1, false, "LOG.TXT"},
        {"the disk is full", Op::Write, ENOSPC, 1, false, "LOG.TXT"},
        {"permissions cannot be set", Op::SetPermissions, EIO, 1, false, "LOG.TXT"},
        {"the flush fails", Op::Flush, EIO, 1, false, "LOG.TXT"},
        // The work file's one write comes first, then the copy's.
        {"the disk is full for the backup's copy", Op::Write, ENOSPC, 2, true, "LOG.bak"},
        {"the backup's copy cannot be created", Op::Create, EACCES, 2, true, "LOG.bak"},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            if (rewrite.changedFirst) continue;
            SCOPED_TRACE(std::string(c.name) + ", " + rewrite.name);
            FaultyFileSystem fs;
            Opened o(fs);
            fs.ResetCounts();
            if (c.copiedBackup) fs.FailAt(Op::Link, 1, EPERM);
            fs.FailAt(c.op, c.nth, c.err);
            const FileError err = rewrite.run(o, false, [] {});
            EXPECT_NE(err.text.find("「" + o.dir.File(c.named) + "」"), std::string::npos) << err.text;
            EXPECT_NE(err.text.find(std::strerror(c.err)), std::string::npos) << err.text;
            EXPECT_EQ(err.text.find(".soramit-"), std::string::npos) << err.text;
            EXPECT_EQ(ReadFile(o.path), Original);
            EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
        }
    }
}

// In a sticky folder only a file's owner (or the folder's, or the
// administrator) may remove a name of it, so the backup of another user's
// file is a copy, which the run can remove again should the backup fail.
TEST(BackupInAStickyFolder, AnotherUsersFileIsCopiedAndNothingStaysBehind) {
    struct Case {
        const char* name;
        bool ownFile;
        bool backupRenameFails;
        int links;
    };
    const Case cases[] = {
        {"the user's own file is linked", true, false, 1},
        {"another user's file is copied", false, false, 0},
        {"the backup cannot replace the older one", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem fs;
        Opened o(fs);
        ASSERT_EQ(::chmod(o.dir.Path().c_str(), 01777), 0);
        FileInfo info;
        ASSERT_EQ(fs.Stat(o.path, &info), 0);
        // Neither the file's owner, nor the folder's, nor the administrator.
        if (!c.ownFile) fs.SetUserId(info.owner + 4242);
        fs.ResetCounts();
        if (c.backupRenameFails) fs.FailAt(Op::Rename, 1, EPERM);
        const FileError err = ReplaceLineRange(o.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", false);
        EXPECT_EQ(fs.Calls(Op::Link), c.links);
        EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
        if (c.backupRenameFails) {
            EXPECT_EQ(err.code, EPERM) << err.text;
            EXPECT_EQ(ReadFile(o.path), Original);
            EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
        } else {
            EXPECT_FALSE(err) << err.text;
            EXPECT_EQ(ReadFile(o.path), "line %41\nline three\n");
            EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), Original);
        }
        ASSERT_EQ(::chmod(o.dir.Path().c_str(), 0700), 0);
    }
}

}  // namespace
}  // namespace soramit
