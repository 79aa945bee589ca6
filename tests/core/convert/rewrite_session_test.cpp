/*
 * Runs RewriteSession on small files and checks its outcome, its reports, the state of the open
 * file and the exact order of its hooks. Session holds the opened file and passes the hooks to a
 * Recorder, which turns each call into a short string that can be compared as a list. A file held
 * by someone else ends a run before the first hook, which the tests see as an empty list.
 */
#include "core/convert/rewrite_session.h"

#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace soramit {
namespace {

using test::ReadFile;
using test::ScriptedPrompter;
using test::TempDir;

std::string Lines(int count, const char* end = "\n") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + end;
    return s;
}

// Writes a code as its number, so that a case can name the expected call as plain text; Jis gives
// "unmark 2".
std::string Number(DisplayCode c) { return std::to_string(DisplayCodeNumber(c)); }

// Writes down every hook as it is called.
struct Recorder final : RewriteHooks {
    std::vector<std::string> calls;
    void DisplayCodeReset() override { calls.push_back("reset"); }
    void DisplayCodeUnmarked(DisplayCode c) override { calls.push_back("unmark " + Number(c)); }
    void DisplayCodeMarked(DisplayCode c) override { calls.push_back("mark " + Number(c)); }
    void Busy(bool on) override { calls.push_back(on ? "busy" : "idle"); }
    void Completed(const RewriteRules&) override { calls.push_back("completed"); }
    void Closing() override { calls.push_back("closing"); }
    bool Reopened(const FileError& err) override {
        calls.push_back(err ? "reopen failed" : "reopened");
        return !err;
    }
    // A bare "page" means that no line was given, which the cases below use for the first page.
    void ShowPage(std::optional<LineNumber> top) override {
        calls.push_back(top ? "page " + std::to_string(top->Value()) : "page");
    }
};

struct Session {
    TempDir dir;
    OpenFile file;
    ScriptedPrompter reports;
    Recorder hooks;
    std::string path;
    explicit Session(const std::string& bytes) {
        path = dir.Write("LOG.TXT", bytes);
        file.SetOpenFileName(path);
        EXPECT_FALSE(file.ReopenFile());
    }
    RewriteOutcome Run(RewriteCommand command, LineNumber top, const std::vector<DeleteEntry>& entries = {}) {
        RewriteOptions options;
        options.pageTop = top;
        options.rowsPerPage = 22;
        // Captures the entries by value: the function is moved into the session with the options
        // and so does not depend on the caller's list.
        options.readEntries = [entries](std::vector<DeleteEntry>* out) {
            *out = entries;
            return FileError{};
        };
        RewriteSession session(file, command, reports, std::move(options));
        return session.Run(hooks);
    }
};

TEST(RewriteSession, StepsInOrderForEachWayOfTreatingTheDisplayCode) {
    using Calls = std::vector<std::string>;
    struct Case {
        RewriteCommand command;
        Calls before;  // the calls before the pass
        Calls after;   // between the pass and closing
        DisplayCode codeAfter;
    };
    // The display code falls back to Standard before the pass for the newline command, but only
    // after it for the Japanese conversion, which first just removes the mark. MIME decoding
    // leaves the code alone.
    const std::vector<Case> cases = {
        {RewriteCommand::TwoByteNewline, {"reset"}, {"completed"}, DisplayCode::Standard},
        {RewriteCommand::MimeDecode, {}, {"completed"}, DisplayCode::Jis},
        {RewriteCommand::Japanese, {"unmark 2"}, {"reset", "completed"}, DisplayCode::Standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.command));
        Session s(Lines(100));
        // Anything but Standard will do here; under Standard a reset could not be told from a code
        // left unchanged.
        s.file.SetDisplayCode(DisplayCode::Jis);
        ASSERT_EQ(s.Run(c.command, LineNumber(50)), RewriteOutcome::Done);
        Calls expected = c.before;
        expected.insert(expected.end(), {"busy", "idle"});
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        // Busy is switched on and off twice, once for the pass and once for the reopening, and
        // Closing must come before the second. The page is shown last, when the file is open
        // again.
        expected.insert(expected.end(), {"closing", "busy", "idle", "reopened", "page 50"});
        EXPECT_EQ(s.hooks.calls, expected);
        EXPECT_EQ(s.file.DisplayCode(), c.codeAfter);
        EXPECT_TRUE(s.reports.Records().empty());
        EXPECT_TRUE(s.file.IsOpen());
    }
}

TEST(RewriteSession, PagePositionAfterwards) {
    DeleteEntry nine;
    nine.text = DeleteField("line 9");
    nine.lineCount = 1;
    struct Case {
        RewriteCommand command;
        std::int32_t top;
        std::vector<DeleteEntry> entries;
        const char* page;
    };
    const std::vector<Case> cases = {
        {RewriteCommand::TwoByteNewline, 1, {}, "page"},       // the first page stays
        {RewriteCommand::DeleteLines, 79, {nine}, "page 68"},  // 89 lines left: at most 68
        {RewriteCommand::BoardCleanUp, 30, {}, "page"},        // always the first page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Session s(Lines(100));
        ASSERT_EQ(s.Run(c.command, LineNumber(c.top), c.entries), RewriteOutcome::Done);
        EXPECT_EQ(s.hooks.calls.back(), c.page);
    }
}

TEST(RewriteSession, AFileHeldElsewhereIsReportedAndKept) {
    Session s(Lines(30));
    const int other = ::open(s.path.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    // Failed, unlike FileLost below, means that the file is still open and can go on being shown.
    EXPECT_EQ(s.Run(RewriteCommand::DeleteLines, LineNumber(1)), RewriteOutcome::Failed);
    ASSERT_EQ(s.reports.Records().size(), 1u);
    EXPECT_EQ(s.reports.Records()[0].text, "「" + s.path + "」は、他のアプリケーションで使用中のため更新できません。");
    EXPECT_TRUE(s.hooks.calls.empty());
    EXPECT_EQ(ReadFile(s.path), Lines(30));
    EXPECT_TRUE(s.file.IsOpen());
    ::close(other);
}

// Every command, not only the line deletion, makes sure first that nobody
// else holds the file (a second viewer showing it does): then nothing is
// written and not even the display code changes.
TEST(RewriteSession, EveryCommandRefusesAFileHeldElsewhere) {
    for (const RewriteCommand command : {RewriteCommand::OneByteNewline, RewriteCommand::TwoByteNewline,
                                         RewriteCommand::WordWrap, RewriteCommand::MimeDecode, RewriteCommand::Japanese,
                                         RewriteCommand::DeleteLines, RewriteCommand::BoardCleanUp}) {
        SCOPED_TRACE(static_cast<int>(command));
        Session s(Lines(60, "\r\n"));
        // Not Standard, so that a reset would be noticed, and a code under which Refusal lets the
        // Japanese conversion through.
        s.file.SetDisplayCode(DisplayCode::Euc);
        const int other = ::open(s.path.c_str(), O_RDONLY);
        ASSERT_EQ(::flock(other, LOCK_SH), 0);
        EXPECT_EQ(s.Run(command, LineNumber(1)), RewriteOutcome::Failed);
        ASSERT_EQ(s.reports.Records().size(), 1u);
        EXPECT_EQ(s.reports.Records()[0].text,
                  "「" + s.path + "」は、他のアプリケーションで使用中のため更新できません。");
        EXPECT_TRUE(s.hooks.calls.empty());
        EXPECT_EQ(s.file.DisplayCode(), DisplayCode::Euc);
        EXPECT_EQ(ReadFile(s.path), Lines(60, "\r\n"));
        // Neither a work file nor a backup was created before the run gave up.
        EXPECT_EQ(s.dir.Entries(), std::vector<std::string>{"LOG.TXT"});
        EXPECT_TRUE(s.file.IsOpen());
        ::close(other);
    }
}

TEST(RewriteSession, AFileThatCannotBeTakenBackAfterTheProbeIsClosed) {
    Session s(Lines(30));
    // The open handle outlives the name, so the loss shows only when the file is opened by its
    // path again. The probe and the reopening both find it missing, yet a single message is
    // expected.
    ASSERT_EQ(::unlink(s.path.c_str()), 0);
    EXPECT_EQ(s.Run(RewriteCommand::DeleteLines, LineNumber(1)), RewriteOutcome::FileLost);
    ASSERT_EQ(s.reports.Records().size(), 1u);
    EXPECT_EQ(s.reports.Records()[0].text, "「" + s.path + "」が見つかりません。");
    EXPECT_TRUE(s.hooks.calls.empty());
    EXPECT_FALSE(s.file.IsOpen());
}

// Refusal needs no session, so a command can be checked before one is built. It returns the text
// to show, or nullptr if the command may run; of the pairs tried here only the Japanese conversion
// under Standard is refused.
TEST(RewriteSession, RefusesTheJapaneseConversionUnderStandard) {
    EXPECT_STREQ(RewriteSession::Refusal(RewriteCommand::Japanese, DisplayCode::Standard), JapaneseNeedsCode);
    EXPECT_EQ(RewriteSession::Refusal(RewriteCommand::Japanese, DisplayCode::Euc), nullptr);
    EXPECT_EQ(RewriteSession::Refusal(RewriteCommand::MimeDecode, DisplayCode::Standard), nullptr);
}

}  // namespace
}  // namespace soramit
