// A rewrite command of the 変換 menu from start to end, as the window and the
// batch tool both run it: the exclusive probe, the display code before and
// after the pass, the delete-line entries, the work file, the pass and the
// replacement, reopening the rewritten file and the page position.
//
// Every command makes sure first that no other program holds the file (a
// second viewer showing it holds it too): a file in use gets the in-use
// report and nothing is written.
//
// The confirmation before and what is shown around the steps (the
// hourglass, the check marks, the completion box, the page) are the
// caller's: the session calls its RewriteHooks at each of those points.  A
// failed step is reported through the Prompter and leaves the file as it
// was, still open unless it could not be taken back after the probe.
#pragma once

#include "core/convert/commands.h"
#include "core/convert/delete_entries.h"
#include "core/document/open_file.h"
#include "core/document/prompt.h"
#include "core/files/file_error.h"
#include "core/files/positions.h"
#include "core/files/work_file.h"
#include "core/text/display_codes.h"

#include <functional>
#include <optional>
#include <vector>

namespace soramit {

// What the caller shows around the session's steps.  Every hook does
// nothing by default.
class RewriteHooks {
public:
    virtual ~RewriteHooks() = default;
    // The display code has gone back to 標準 (before the pass or after it).
    virtual void DisplayCodeReset() {}
    // The code the pass reads through loses its check mark while the pass
    // runs, and gets it back when the pass failed.
    virtual void DisplayCodeUnmarked(DisplayCode) {}
    virtual void DisplayCodeMarked(DisplayCode) {}
    // A long step starts (true) or has ended (false).
    virtual void Busy(bool) {}
    // The file has been rewritten.
    virtual void Completed(const RewriteRules&) {}
    // The file is about to be closed, to be opened again as rewritten.
    virtual void Closing() {}
    // The rewritten file has been opened again, or failed to open (err);
    // returns whether it is shown.
    virtual bool Reopened(const FileError&) { return true; }
    // The rewritten file's page: moved to `top` when there is one, else
    // left where reopening put it.
    virtual void ShowPage(std::optional<LineNumber>) {}
};

struct RewriteOptions {
    int wrapBytes = 80;
    bool noBackup = true;
    // The delete-line entries of the line deletion, read once the file is
    // held exclusively.
    std::function<FileError(std::vector<DeleteEntry>*)> readEntries;
    // Called just before the file is looked at for the last time and
    // replaced (a test pauses there to change the file).
    std::function<void()> beforeReplace;
    // Open the rewritten file again and put the page back where it was:
    // the page's top line before the rewrite, of rowsPerPage rows.
    bool reopen = true;
    LineNumber pageTop;
    int rowsPerPage = 1;
};

enum class RewriteOutcome {
    Failed,        // reported; the file is as it was and still open
    FileLost,      // reported; the file is as it was, but after the probe it
                   // could not be opened again and is closed
    Done,          // rewritten (and, when asked, opened again and shown)
    ReopenFailed,  // rewritten, but it could not be opened again
};

class RewriteSession {
public:
    RewriteSession(OpenFile& file, RewriteCommand command, Prompter& reports, RewriteOptions options);

    const RewriteRules& Rules() const { return rules_; }
    // The refusal of a command under a display code, before anything else
    // (the Japanese conversion under 標準); nullptr when it may run.
    static const char* Refusal(RewriteCommand command, DisplayCode code);

    // Every step, in order.
    RewriteOutcome Run(RewriteHooks& hooks);
    // The pass alone, into `out` in place of the open file: the display
    // code as the command wants it for the pass, no probe, no replacement
    // (the open file is only read).
    FileError WriteTo(WorkFile& out);
    // Where the page goes after the rewrite, from the top line it had: the
    // same line within what the file now has, or nowhere (the first page).
    std::optional<LineNumber> PageTopAfter() const;

private:
    FileError Probe(std::vector<DeleteEntry>* entries);
    RewriteOutcome Recover(const FileError& err);
    FileError RewriteBytes(const std::vector<DeleteEntry>& entries, RewriteHooks& hooks);
    RewriteOutcome Reopen(RewriteHooks& hooks);

    OpenFile& file_;
    RewriteCommand command_;
    RewriteRules rules_;
    Prompter& reports_;
    RewriteOptions options_;
};

}  // namespace soramit
