// convert: the viewer's rewrite commands over a file, with the same pass,
// work file and replacement as the viewer.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "core/convert/commands.h"
#include "core/convert/delete_entries.h"
#include "core/convert/rewrite.h"
#include "core/files/replace.h"
#include "core/document/exclusive_use.h"
#include "core/convert/line_range.h"
#include "core/files/output_file.h"
#include "core/document/settings.h"

#include <cerrno>
#include <map>
#include <optional>

namespace soramit::cli {

namespace {

const std::map<std::string, RewriteCommand>& Modes() {
    static const std::map<std::string, RewriteCommand> modes = {
        {"nippon", RewriteCommand::Japanese},     {"mime", RewriteCommand::MimeDecode},
        {"lf", RewriteCommand::OneByteNewline},   {"crlf", RewriteCommand::TwoByteNewline},
        {"wrap", RewriteCommand::WordWrap},       {"delete", RewriteCommand::DeleteLines},
        {"board", RewriteCommand::BoardCleanUp},
    };
    return modes;
}

// The delete-line entries of a settings file, without creating or changing it.
FileError ReadEntries(const std::string& settingsPath, std::vector<DeleteEntry>* entries) {
    FileSystem& fs = SystemFileSystem();
    FileInfo info;
    fs.Stat(settingsPath, &info);
    if (!info.exists) return FileError::Message("「" + settingsPath + "」が見つかりません。");
    if (!info.isRegular) return FileError::Message("「" + settingsPath + "」は設定ファイルではありません。");
    Handle h = -1;
    if (int err = fs.Open(settingsPath, OpenMode::Read, &h); err != 0) {
        return FileError::FromErrno(err, settingsPath, "を開けません");
    }
    std::uint8_t record[SettingsRecordSize] = {};
    std::size_t got = 0;
    const int err = ReadFully(fs, h, 0, record, sizeof record, &got);
    fs.Close(h);
    if (err != 0) return FileError::FromErrno(err, settingsPath, "を読み込めません");
    const SettingsRecord settings = DecodeSettings(record);
    if (got < SettingsRecordSize || settings.DeleteEntryCount <= 0) {
        return FileError::Message("「" + settingsPath + "」に削除行が登録されていません。");
    }
    if (FileError e = ReadDeleteEntries(fs, settingsPath, settings.DeleteEntryCount, entries)) return e;
    // The count may promise more entries than the file holds.
    if (entries->empty()) return FileError::Message("「" + settingsPath + "」に削除行が登録されていません。");
    return {};
}

bool SameFile(const std::string& a, const std::string& b) {
    FileInfo x;
    FileInfo y;
    SystemFileSystem().Stat(a, &x);
    SystemFileSystem().Stat(b, &y);
    return x.exists && y.exists && x.device == y.device && x.inode == y.inode;
}

}  // namespace

int RunConvert(int argc, char** argv) {
    Arguments args;
    if (const std::string bad =
            Parse(argc, argv, 2, {"--cr", "--backup"}, {"--code", "--wrap", "--settings", "-o"}, &args);
        !bad.empty()) {
        return Fail(bad + " for convert");
    }
    if (args.positional.size() != 2) return Fail("convert takes MODE and FILE (try --help)");
    const auto mode = Modes().find(args.positional[0]);
    if (mode == Modes().end()) {
        return Fail("unknown mode " + args.positional[0] + " (nippon, mime, lf, crlf, wrap, delete, board)");
    }
    const RewriteCommand command = mode->second;
    const RewriteRules rules = RulesFor(command);
    const std::string& path = args.positional[1];

    DisplayCode code = DisplayCode::Standard;
    if (const std::string* text = args.Value("--code")) {
        std::int32_t number = 0;
        const std::optional<DisplayCode> given = ParseNumber(*text, &number) ? DisplayCodeFromNumber(number) : std::nullopt;
        if (!given) return Fail("--code must be 1, 2, 3 or 9, not " + *text);
        code = *given;
    }
    if (command == RewriteCommand::Japanese && code == DisplayCode::Standard) return Fail(JapaneseNeedsCode);
    // The newline and word-wrap commands work on the file's own bytes.
    if (rules.code == CodeHandling::ResetBefore) code = DisplayCode::Standard;

    std::int32_t wrap = 80;
    if (const std::string* text = args.Value("--wrap")) {
        if (!ParseNumber(*text, &wrap) || wrap < 2 || wrap > 256) {
            return Fail("--wrap must be a number from 2 to 256, not " + *text);
        }
    }

    std::vector<DeleteEntry> entries;
    if (command == RewriteCommand::DeleteLines) {
        const std::string* given = args.Value("--settings");
        const std::string settingsPath = given != nullptr ? *given : SettingsPathFromEnvironment(SystemFileSystem());
        if (FileError err = ReadEntries(settingsPath, &entries)) return Fail(err.text);
    }

    OpenFile file;
    // The pass finds the lines as it reads them; no index is needed.
    if (FileError err = OpenForBatch(file, path, args.Has("--cr") ? CarriageReturn : LineFeed, false)) {
        return Fail(err.text);
    }
    file.SetDisplayCode(code);
    const auto transform = MakeTransform(command, wrap, std::move(entries));

    if (const std::string* out = args.Value("-o")) {
        if (SameFile(*out, path)) return Fail("-o names FILE itself; leave -o out to rewrite FILE in place");
        // Written beside OUT and renamed into place, so OUT is whole or untouched.
        OutputFile output(SystemFileSystem(), *out);
        if (FileError err = output.Create()) return Fail(err.text);
        if (FileError err = RunRewritePass(file, rules.firstLine, *transform, output.Work())) return Fail(err.text);
        if (FileError err = output.Commit()) return Fail(err.text);
        return 0;
    }

    // In place, as the viewer rewrites: nobody else may hold the file.
    if (FileError err = ProbeExclusive(file)) {
        return Fail(err.kind == FileError::Kind::InUse ? InUseText(path, ReportMode::Update) : err.text);
    }
    if (FileError err = RewriteOpenFileBytes(file, command, *transform, !args.Has("--backup"))) {
        return Fail(err.text);
    }
    return 0;
}

}  // namespace soramit::cli
