/*
 * Opens another file, or saves a copy of the open one, after browsing has moved the process's
 * current folder away from where the open file was opened. Each case builds a Browsed, schedules
 * its faults, makes one call and compares the messages, the file now open, its line count and the
 * current folder with its row. The open file is known by a relative name, so returning to it after
 * a failure means returning to its folder as well. The current folder is shared by the whole
 * process, so each case relies on Browsed to restore it.
 */
#include "core/document/chosen_file.h"

#include "support/faulty_file_system.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace soramit {
namespace {

using test::FaultyFileSystem;
using test::Op;
using test::ReadFile;
using test::TempDir;
using Faults = std::vector<std::pair<Op, int>>;  // the nth call of op from now on fails with EIO

// The results are compared as strings with the temporary folder's path, so that path must be the
// resolved one, without symbolic links.
std::string Cwd() { return std::filesystem::current_path().string(); }

// OLD.LOG open in its folder, the current folder moved on to sub/ as the
// chooser's browsing moves it; the process's folder comes back afterwards.
struct Browsed {
    // The order of the members matters. The file works through fs and so comes after it, and
    // started takes its value before the constructor's body changes the folder. The temporary
    // folder is destroyed last, when the process has already left it.
    TempDir dir;
    FaultyFileSystem fs;
    OpenFile file{fs};
    std::string started = Cwd();

    explicit Browsed(bool open = true) {
        // OLD.LOG has two lines ending in LF and next.log three ending in CR, so a line count also
        // shows which line end the index was built with.
        dir.Write("OLD.LOG", "a\nb\n");
        EXPECT_EQ(::mkdir(dir.File("sub").c_str(), 0755), 0);
        dir.Write("sub/next.log", "1\r2\r3\r");
        dir.Write("sub/taken.log", "keep");
        EXPECT_EQ(::mkdir(dir.File("sub/folder").c_str(), 0755), 0);
        EXPECT_EQ(::chdir(dir.Path().c_str()), 0);
        if (open) {
            // Opened by its bare name while its folder is current. After the move to sub/ below,
            // the same name no longer leads to it.
            file.SetOpenFileName("OLD.LOG");
            EXPECT_FALSE(file.ReopenFile());
        }
        EXPECT_EQ(::chdir(dir.File("sub").c_str()), 0);
    }
    ~Browsed() { static_cast<void>(::chdir(started.c_str())); }
    Browsed(const Browsed&) = delete;
    Browsed& operator=(const Browsed&) = delete;

    // Opening OLD.LOG has already used up some calls, so each fault is counted from the calls made
    // so far. If one Open has been counted by then, {Op::Open, 2} fails the third Open overall.
    void Fail(const Faults& faults) {
        for (const auto& [op, nth] : faults) fs.FailAt(op, fs.Calls(op) + nth, EIO);
    }
};

TEST(OpenChosenFile, RefusalsLeaveTheOpenFileAndFailuresBringItBack) {
    struct Case {
        const char* title;
        const char* name;
        bool create;
        Faults faults;
        std::string refused, failed, back;  // texts after "「name」"
        const char* openName;               // what is open afterwards ("" for none)
        std::int32_t lines;
        bool inOpenFolder;
    };
    const std::string eio = ": Input/output error";
    // A refusal comes before the open file is given up, so OLD.LOG stays open and the folder stays
    // sub/. A failure comes after the check has passed: the first Open is the check, the second
    // opens the chosen file, and the third goes back to OLD.LOG. When the third fails too, nothing
    // is open, but the folder has still moved back.
    const Case cases[] = {
        {"opened", "next.log", false, {}, "", "", "", "next.log", 3, false},
        {"created", "new.log", true, {}, "", "", "", "new.log", 0, false},
        {"missing", "none.log", false, {}, "が見つかりません。", "", "", "OLD.LOG", 2, false},
        {"folder",
         "folder",
         false,
         {},
         "はディレクトリです。ファイルを指定してください。",
         "",
         "",
         "OLD.LOG",
         2,
         false},
        {"created over a file", "taken.log", true, {}, "を作成できません: File exists", "", "", "OLD.LOG", 2, false},
        {"checked, then failed", "next.log", false, {{Op::Open, 2}}, "", "を開けません" + eio, "", "OLD.LOG", 2, true},
        {"and failed back",
         "next.log",
         false,
         {{Op::Open, 2}, {Op::Open, 3}},
         "",
         "を開けません" + eio,
         "を開けません" + eio,
         "",
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Browsed b;
        b.Fail(c.faults);
        const OpenChoiceResult r = OpenChosenFile(b.file, {c.name, CarriageReturn, c.create, b.dir.Path()});
        // An empty expected text means there must be no error at all; otherwise the whole message
        // is compared, with the name in its brackets.
        const auto text = [&c](const FileError& err, const char* name, const std::string& after) {
            EXPECT_EQ(!err, after.empty());
            if (!after.empty()) {
                EXPECT_EQ(err.text, "「" + std::string(name) + "」" + after);
            }
        };
        text(r.refused, c.name, c.refused);
        text(r.failed, c.name, c.failed);
        text(r.back, "OLD.LOG", c.back);
        EXPECT_EQ(b.file.IsOpen(), *c.openName != '\0');
        if (b.file.IsOpen()) {
            EXPECT_EQ(b.file.OpenFileName(), c.openName);
            EXPECT_EQ(b.file.LineCount(), c.lines);
            // The choice asks for CR. Going back to OLD.LOG has to bring back its LF too, or its
            // two lines would be indexed wrongly.
            EXPECT_EQ(b.file.LineEndChar(), std::string(c.openName) == "OLD.LOG" ? LineFeed : CarriageReturn);
        }
        EXPECT_EQ(r.backInOpenFolder, c.inOpenFolder);
        EXPECT_EQ(Cwd(), c.inOpenFolder ? b.dir.Path() : b.dir.File("sub"));
        EXPECT_EQ(ReadFile(b.dir.File("sub/taken.log")), "keep");
        EXPECT_EQ(ReadFile(b.dir.File("OLD.LOG")), "a\nb\n");
    }
}

// Without an earlier file there is nothing to go back to: the failure is reported alone, the
// folder stays where browsing left it, and neither the chosen name nor its CR line end remains
// set.
TEST(OpenChosenFile, WithNothingOpenAFailureStaysInTheFolder) {
    Browsed b(false);
    b.Fail({{Op::Open, 2}});
    const OpenChoiceResult r = OpenChosenFile(b.file, {"next.log", CarriageReturn, false, b.dir.Path()});
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.back);
    EXPECT_FALSE(r.backInOpenFolder);
    EXPECT_FALSE(b.file.IsOpen());
    EXPECT_EQ(b.file.OpenFileName(), "");
    EXPECT_EQ(b.file.LineEndChar(), LineFeed);
    EXPECT_EQ(Cwd(), b.dir.File("sub"));
}

TEST(SaveOpenFileAs, CopiesAndGoesOnWithTheCopyOrTheOpenFile) {
    struct Case {
        const char* title;
        const char* name;
        bool openCopy;
        bool changed;  // the open file grew after it was opened
        Faults faults;
        bool sameFile;
        std::string copyError, failed, back;  // texts after "「NAME」"
        const char* openName;
        std::int32_t lines;
        bool reindexed, inOpenFolder;
    };
    const std::string eio = ": Input/output error";
    // Switching to an unchanged copy reports no new indexing. If the file has grown since it was
    // opened, the copy holds three lines where the old index knows two, so it must be indexed
    // anew. When the copy cannot be opened, OLD.LOG is opened again from its own folder, which
    // also counts as indexing anew.
    const Case cases[] = {
        {"kept", "copy.log", false, false, {}, false, "", "", "", "OLD.LOG", 2, false, false},
        {"switched", "copy.log", true, false, {}, false, "", "", "", "copy.log", 2, false, false},
        {"changed, indexed anew", "copy.log", true, true, {}, false, "", "", "", "copy.log", 3, true, false},
        {"the open file itself", "../OLD.LOG", true, false, {}, true, "", "", "", "OLD.LOG", 2, false, false},
        {"copy failed",
         "copy.log",
         true,
         false,
         {{Op::Flush, 1}},
         false,
         "「COPY.LOG」に書き込めません" + eio,
         "",
         "",
         "OLD.LOG",
         2,
         false,
         false},
        {"copy not opened",
         "copy.log",
         true,
         false,
         {{Op::Open, 2}},
         false,
         "",
         "「copy.log」を開けません" + eio,
         "",
         "OLD.LOG",
         2,
         true,
         true},
        {"and failed back",
         "copy.log",
         true,
         false,
         {{Op::Open, 2}, {Op::Open, 3}},
         false,
         "",
         "「copy.log」を開けません" + eio,
         "「OLD.LOG」を開けません" + eio,
         "",
         0,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Browsed b;
        // Written after Browsed has opened the file, so the index still describes the shorter
        // contents.
        if (c.changed) b.dir.Write("OLD.LOG", "a\nb\nc\n");
        b.Fail(c.faults);
        const SaveAsResult r = SaveOpenFileAs(b.file, {c.name, b.dir.File("sub"), b.dir.Path(), c.openCopy});
        EXPECT_EQ(r.sameFile, c.sameFile);
        // These texts are compared whole. A copying error shows the name in capitals, an opening
        // error as it was given.
        EXPECT_EQ(r.copyError.text, c.copyError);
        EXPECT_EQ(r.failed.text, c.failed);
        EXPECT_EQ(r.back.text, c.back);
        EXPECT_EQ(r.reindexed, c.reindexed);
        EXPECT_EQ(b.file.IsOpen(), *c.openName != '\0');
        if (b.file.IsOpen()) {
            EXPECT_EQ(b.file.OpenFileName(), c.openName);
            EXPECT_EQ(b.file.LineCount(), c.lines);
        }
        // Failing to open the copy does not undo the saving: copy.log must stay on disk, complete,
        // even when nothing is open afterwards.
        const bool saved = !c.sameFile && c.copyError.empty();
        EXPECT_EQ(test::FileExists(b.dir.File("sub/copy.log")), saved);
        if (saved) {
            EXPECT_EQ(ReadFile(b.dir.File("sub/copy.log")), c.changed ? "a\nb\nc\n" : "a\nb\n");
        }
        EXPECT_EQ(r.backInOpenFolder, c.inOpenFolder);
        EXPECT_EQ(Cwd(), c.inOpenFolder ? b.dir.Path() : b.dir.File("sub"));
    }
}

}  // namespace
}  // namespace soramit
