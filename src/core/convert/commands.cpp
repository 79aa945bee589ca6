/*
 * Turns a rewrite command into its rules, its dialog wording and its line transform, each picked
 * by a switch, and runs the rewrite on the open file. RewriteOpenFileBytes looks the rules up by
 * command but takes the transform from its caller, so both must belong to the same command. It
 * applies the first line and the backup rule; the display code, icon and page rules are left to
 * the caller. The work file is written in full before ReplaceWithBackup is called.
 */
#include "core/convert/commands.h"

#include "core/convert/rewrite.h"
#include "core/files/replace.h"
#include "core/text/display_codes.h"

namespace soramit {

RewriteRules RulesFor(RewriteCommand command) {
    switch (command) {
        case RewriteCommand::OneByteNewline:
        case RewriteCommand::TwoByteNewline:
        case RewriteCommand::WordWrap:
            return {LineNumber(1), CodeHandling::ResetBefore, false, true, PageRule::Restore};
        case RewriteCommand::MimeDecode: return {LineNumber(1), CodeHandling::Keep, false, true, PageRule::Restore};
        case RewriteCommand::Japanese: return {LineNumber(1), CodeHandling::ResetAfter, false, true, PageRule::Restore};
        case RewriteCommand::DeleteLines:
            return {LineNumber(1), CodeHandling::Keep, false, false, PageRule::RestoreAtMostMaximum};
        case RewriteCommand::BoardCleanUp:
            return {LineNumber(49), CodeHandling::Keep, true, false, PageRule::FirstPage};
    }
    // Reached only by a value outside the enumerators; it pairs with the CopyTransform fallback in
    // MakeTransform.
    return {LineNumber(1), CodeHandling::Keep, false, true, PageRule::Restore};
}

std::string ConfirmationText(RewriteCommand command, const std::string& name, int wrapBytes, DisplayCode displayCode) {
    std::string quoted = "「" + name + "」";
    switch (command) {
        case RewriteCommand::OneByteNewline: return quoted + "の2ﾊﾞｲﾄ改行文字を\n1ﾊﾞｲﾄ改行文字に変換します！";
        case RewriteCommand::TwoByteNewline: return quoted + "の1ﾊﾞｲﾄ改行文字を\n2ﾊﾞｲﾄ改行文字に変換します！";
        case RewriteCommand::WordWrap:
            // With wrapBytes 80 the first line ends in "の１行を 80ﾊﾞｲﾄで".
            return quoted + "の１行を " + std::to_string(wrapBytes) +
                   "ﾊﾞｲﾄで\n自動改行しファイルを更新します！\n\n(ﾊﾞｲﾄ数は「属性」で変更できます)";
        case RewriteCommand::MimeDecode: return quoted + "の文字列の\nMIMEｺｰﾄﾞをエンコード変換します！";
        case RewriteCommand::Japanese: return quoted + "を｢" + DisplayCodeName(displayCode) + "｣で変換します！";
        case RewriteCommand::DeleteLines:
        case RewriteCommand::BoardCleanUp: return quoted + "を変換します！";
    }
    return quoted;
}

std::string CompletionText(const std::string& name) { return name + "を変換しました。"; }

// The caller owns the result and must keep it alive through the pass, which takes it by reference.
// Only WordWrap looks at wrapBytes and only DeleteLines at entries.
std::unique_ptr<LineTransform> MakeTransform(RewriteCommand command, int wrapBytes,
                                             const std::vector<DeleteEntry>& entries) {
    switch (command) {
        case RewriteCommand::OneByteNewline: return std::make_unique<OneByteNewlineTransform>();
        case RewriteCommand::TwoByteNewline: return std::make_unique<TwoByteNewlineTransform>();
        case RewriteCommand::WordWrap: return std::make_unique<WordWrapTransform>(wrapBytes);
        case RewriteCommand::MimeDecode: return std::make_unique<PercentDecodeTransform>();
        case RewriteCommand::Japanese: return std::make_unique<ConvertedLinesTransform>();
        case RewriteCommand::DeleteLines: return std::make_unique<DeleteLinesTransform>(entries);
        case RewriteCommand::BoardCleanUp: return std::make_unique<BoardCleanUpTransform>();
    }
    return std::make_unique<CopyTransform>();
}

FileError RewriteOpenFileBytes(OpenFile& file, RewriteCommand command, LineTransform& transform, bool noBackup,
                               const std::function<void()>& beforeReplace) {
    const RewriteRules rules = RulesFor(command);
    FileSystem& fs = file.Files();
    const std::string& name = file.OpenFileName();
    // The refusal comes first, so a file that must not be rewritten never gets a work file beside
    // it.
    if (FileError err = CheckRewritable(fs, name)) return err;
    WorkFile work(fs, WorkFileBeside(fs, name));
    // The two empty members are the work file's path and the state of the file as read.
    // WriteRewrite fills the second through its pointer, and the path is set once writing has
    // succeeded.
    Replacement replacement{
        name, {}, {}, noBackup || rules.neverBackup, beforeReplace, [&file] { return file.CheckWriters(); }};
    if (FileError err = WriteRewrite(file, rules.firstLine, transform, work, &replacement.read)) return err;
    replacement.workPath = work.Path();
    return ReplaceWithBackup(fs, replacement);
}

}  // namespace soramit
