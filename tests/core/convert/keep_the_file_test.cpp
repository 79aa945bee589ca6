// What a rewrite in place keeps of the file: the lines another program
// writes into it meanwhile (a capture program holding its log open), its
// owner, permissions and extended attributes, its other names, and an older
// backup when the replacement is refused.
#include "core/convert/line_range.h"
#include "core/convert/rewrite_session.h"
#include "core/document/exclusive_use.h"
#include "core/files/file_checks.h"

#include "support/faulty_file_system.h"
#include "support/other_writer.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <cstring>
#include <functional>
#include <memory>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::OtherWriter;
using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

const std::string Original = "line one\r\nline two\r\nline three\r\n";

struct Opened {
    TempDir dir;
    FaultyFileSystem fs;
    OpenFile file{fs};
    std::string path;
    Opened() {
        path = dir.Write("LOG.TXT", Original);
        dir.Write("LOG.bak", "older");
        file.SetOpenFileName(path);
        const FileError err = file.ReopenFile();
        EXPECT_FALSE(err) << err.text;
    }
};

// The ways to rewrite the open file, each from the exclusive probe on, as
// the viewer and the batch tool run them; `during` runs just before the
// file is replaced.  Returns the text reported, empty on success.
struct Rewrite {
    const char* name;
    std::function<std::string(Opened&, bool noBackup, const std::function<void()>& during)> run;
};

std::vector<Rewrite> Rewrites() {
    return {
        {"1ﾊﾞｲﾄ改行",
         [](Opened& o, bool noBackup, const std::function<void()>& during) {
             RewriteOptions options;
             options.noBackup = noBackup;
             options.beforeReplace = during;
             options.reopen = false;
             ScriptedPrompter reports;
             RewriteHooks hooks;
             RewriteSession s(o.file, RewriteCommand::OneByteNewline, reports, std::move(options));
             if (s.Run(hooks) == RewriteOutcome::Done) return std::string();
             return reports.Records().empty() ? std::string("?") : reports.Records()[0].text;
         }},
        {"line delete",
         [](Opened& o, bool noBackup, const std::function<void()>& during) {
             if (FileError err = ProbeExclusive(o.file)) return err ? std::string("in use at the probe") : "";
             const FileError err =
                 ReplaceLineRange(o.file, LineNumber(1), LineNumber(1), RangeMode::Delete, "", noBackup, during);
             if (err.kind == FileError::Kind::InUse) return InUseText(o.file.OpenFileName(), ReportMode::Update);
             return err.text;
         }},
    };
}

std::string InUse(const Opened& o) {
    return "「" + o.path + "」は、他のアプリケーションで使用中のため更新できません。";
}

// A capture program's log is never replaced under it: the run is refused
// with the in-use text, and every line the program writes, before, during
// and after the run, is in the file.  Where the file can have no lease,
// the descriptors in /proc show a program that holds it open.
TEST(OtherWriters, AreNeverWrittenUnder) {
    struct Case {
        const char* name;
        bool lease;
        bool holdsBefore;  // the other program has the file open before the run
        bool opensDuring;  // it opens the file while the run is held before the replacement
        bool keepsOpen;    // and still holds it when the run goes on
    };
    const Case cases[] = {
        {"held open before", true, true, false, true},
        {"opened during the pass and held", true, false, true, true},
        {"opened, appended and closed during the pass", true, false, true, false},
        {"held open before, no lease", false, true, false, true},
        {"opened during the pass and held, no lease", false, false, true, true},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            for (const bool noBackup : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + rewrite.name + (noBackup ? "" : ", backup"));
                Opened o;
                if (!c.lease) o.fs.FailAll(Op::Lease, EINVAL);
                std::unique_ptr<OtherWriter> writer;
                std::string written = Original;
                if (c.holdsBefore) {
                    writer = std::make_unique<OtherWriter>(o.path);
                    ASSERT_TRUE(writer->Started());
                }
                const std::string text = rewrite.run(o, noBackup, [&] {
                    if (!c.opensDuring) return;
                    if (c.keepsOpen) {
                        writer = std::make_unique<OtherWriter>(o.path);
                        ASSERT_TRUE(writer->Started());
                    } else {
                        test::AppendFromAnotherProcess(o.path, "during\r\n");
                        written += "during\r\n";
                    }
                });
                // A program that has written says so by the file's change.
                const std::string expected = !c.keepsOpen ? "「" + o.path + "」" + ChangedSinceRead
                                             : c.holdsBefore && rewrite.name == std::string("line delete")
                                                 ? "in use at the probe"
                                                 : InUse(o);
                EXPECT_EQ(text, expected);
                if (writer) {
                    writer->Append("after\r\n");
                    written += "after\r\n";
                }
                EXPECT_EQ(ReadFile(o.path), written);
                EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
                EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
            }
        }
    }
}

// At the very moment of the replacement (just before the names are
// swapped) a capture program opens the log, or another program saves its
// own file under the name: the swap is undone, the run refused, and what
// the other program wrote is in the file.
TEST(OtherWriters, AtTheLastMomentAreStillSeen) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& path)> act;  // returns what the file must then hold
        bool inUse;
    };
    const Case cases[] = {
        {"a capture program opens the log and writes",
         [](const std::string& path) {
             OtherWriter late(path);
             late.Append("late\r\n");
             return Original + "late\r\n";
         },
         true},
        {"another program saves its own file under the name",
         [](const std::string& path) {
             test::WriteFile(path + ".new", "theirs\r\n");
             EXPECT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
             return std::string("theirs\r\n");
         },
         false},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            for (const bool noBackup : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + rewrite.name + (noBackup ? "" : ", backup"));
                Opened o;
                o.fs.ResetCounts();
                std::string holds;
                o.fs.Before(Op::Rename, 1, [&] { holds = c.act(o.path); });
                const std::string text = rewrite.run(o, noBackup, [] {});
                EXPECT_EQ(text, c.inUse ? InUse(o) : "「" + o.path + "」" + ChangedSinceRead);
                EXPECT_EQ(ReadFile(o.path), holds);
                EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
                EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
            }
        }
    }
}

// The program's own descriptors of the file only read it: other viewers of
// this process do not stop a rewrite, with a lease or without.
TEST(OtherWriters, TheProgramsOwnDescriptorsDoNotCount) {
    for (const bool lease : {true, false}) {
        for (const Rewrite& rewrite : Rewrites()) {
            SCOPED_TRACE(std::string(rewrite.name) + (lease ? "" : ", no lease"));
            Opened o;
            if (!lease) o.fs.FailAll(Op::Lease, EINVAL);
            // Another viewer would hold the shared lock; this reader holds none.
            const int reader = ::open(o.path.c_str(), O_RDONLY);
            EXPECT_EQ(rewrite.run(o, true, [] {}), "");
            EXPECT_NE(ReadFile(o.path), Original);
            ::close(reader);
        }
    }
}

// A file with other names would be split from them by a new file in its
// place: refused before anything is written.
TEST(KeepWhatTheFileWas, AFileWithOtherNamesIsRefused) {
    for (const Rewrite& rewrite : Rewrites()) {
        SCOPED_TRACE(rewrite.name);
        Opened o;
        ASSERT_EQ(::link(o.path.c_str(), o.dir.File("OTHER.TXT").c_str()), 0);
        EXPECT_EQ(rewrite.run(o, false, [] {}),
                  "「" + o.path +
                      "」には別の名前（ハードリンク）があるため、書き換えると名前ごとに別のファイルに分かれます。"
                      "書き換えませんでした。");
        EXPECT_EQ(ReadFile(o.path), Original);
        EXPECT_EQ(ReadFile(o.dir.File("OTHER.TXT")), Original);
        EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
        EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak", "OTHER.TXT"}));
    }
}

std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t got = ::getxattr(path.c_str(), name, value, sizeof value);
    return got < 0 ? "(none: " + std::string(std::strerror(errno)) + ")" : std::string(value, static_cast<size_t>(got));
}

// An access ACL of the kernel's form: the file's owner rw-, user 1234 r--,
// the group r--, the mask r--, others ---.
std::string AccessAcl() {
    std::string acl;
    const auto add32 = [&acl](std::uint32_t v) { acl.append(reinterpret_cast<const char*>(&v), 4); };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        acl.append(reinterpret_cast<const char*>(&tag), 2);
        acl.append(reinterpret_cast<const char*>(&perm), 2);
        add32(id);
    };
    add32(2);
    entry(0x01, 6, 0xFFFFFFFF);
    entry(0x02, 4, 1234);
    entry(0x04, 4, 0xFFFFFFFF);
    entry(0x10, 4, 0xFFFFFFFF);
    entry(0x20, 0, 0xFFFFFFFF);
    return acl;
}

// As the administrator: another user's file keeps its owner, group,
// set-user-ID bit, extended attributes and ACL when it is rewritten, and so
// does a backup that had to be copied.
TEST(KeepWhatTheFileWas, OwnerPermissionsAndAttributes) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs the administrator";
    for (const Rewrite& rewrite : Rewrites()) {
        for (const bool copiedBackup : {false, true}) {
            SCOPED_TRACE(std::string(rewrite.name) + (copiedBackup ? ", copied backup" : ", linked backup"));
            Opened o;
            ASSERT_EQ(::chown(o.path.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::setxattr(o.path.c_str(), "user.origin", "board", 5, 0), 0);
            const std::string acl = AccessAcl();
            if (::setxattr(o.path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
                GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
            }
            ASSERT_EQ(::chmod(o.path.c_str(), 04740), 0);
            const std::string aclBefore = Attribute(o.path, "system.posix_acl_access");
            if (copiedBackup) o.fs.FailAll(Op::Link, EPERM);
            ASSERT_EQ(rewrite.run(o, false, [] {}), "");
            ASSERT_NE(ReadFile(o.path), Original);
            for (const char* name : {"LOG.TXT", "LOG.bak"}) {
                SCOPED_TRACE(name);
                struct stat st {};
                ASSERT_EQ(::stat(o.dir.File(name).c_str(), &st), 0);
                EXPECT_EQ(st.st_uid, 65534u);
                EXPECT_EQ(st.st_gid, 65534u);
                EXPECT_EQ(st.st_mode & 07777, 04740u);
                EXPECT_EQ(st.st_nlink, 1u);
                EXPECT_EQ(Attribute(o.dir.File(name), "user.origin"), "board");
                EXPECT_EQ(test::Hex(Attribute(o.dir.File(name), "system.posix_acl_access")), test::Hex(aclBefore));
            }
        }
    }
}

// An attribute or an owner that cannot be given to the new file refuses
// the rewrite: the file stays as it was, nothing is left behind.
TEST(KeepWhatTheFileWas, WhatCannotBeKeptRefusesTheRewrite) {
    struct Case {
        Op op;
        const char* says;
    };
    const Case cases[] = {
        {Op::CopyAttributes, "」の拡張属性「user.test」を引き継げません: "},
        {Op::SetOwner, "」の所有者を引き継げません: "},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            SCOPED_TRACE(std::string(test::OpName(c.op)) + ", " + rewrite.name);
            if (c.op == Op::SetOwner && ::geteuid() != 0) continue;  // only the administrator gives files away
            Opened o;
            if (c.op == Op::SetOwner) {
                ASSERT_EQ(::chown(o.path.c_str(), 65534, 65534), 0);
            }
            o.fs.FailAll(c.op, EPERM);
            const std::string text = rewrite.run(o, false, [] {});
            EXPECT_EQ(text.rfind("「" + o.path + c.says, 0), 0u) << text;
            EXPECT_EQ(ReadFile(o.path), Original);
            EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
            EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
        }
    }
}

// The new backup replaces an older one only once the file has been
// replaced; when the file cannot be replaced, or the backup cannot take the
// older one's place, the file and the older backup are both as they were.
TEST(OlderBackup, IsKeptWhenTheReplacementFails) {
    struct Case {
        const char* name;
        int failedRename;  // 1: the file's, 2: the backup's
        bool copiedBackup;
    };
    const Case cases[] = {
        {"the file cannot be replaced", 1, false},
        {"the file cannot be replaced, copied backup", 1, true},
        {"the backup cannot replace the older one", 2, false},
        {"the backup cannot replace the older one, copied backup", 2, true},
    };
    for (const Case& c : cases) {
        for (const Rewrite& rewrite : Rewrites()) {
            SCOPED_TRACE(std::string(c.name) + ", " + rewrite.name);
            Opened o;
            if (c.copiedBackup) o.fs.FailAll(Op::Link, EPERM);
            o.fs.ResetCounts();
            o.fs.FailAt(Op::Rename, c.failedRename, EPERM);
            const std::string text = rewrite.run(o, false, [] {});
            EXPECT_NE(text.find(std::strerror(EPERM)), std::string::npos) << text;
            EXPECT_EQ(ReadFile(o.path), Original);
            EXPECT_EQ(ReadFile(o.dir.File("LOG.bak")), "older");
            EXPECT_EQ(o.dir.Entries(), (std::vector<std::string>{"LOG.TXT", "LOG.bak"}));
        }
    }
}

}  // namespace
}  // namespace soramit
