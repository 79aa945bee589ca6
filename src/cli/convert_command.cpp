// convert: the viewer's rewrite commands over a file, with the same pass,
// work file and replacement as the viewer.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/file_runner.h"
#include "cli/std_streams.h"
#include "core/convert/commands.h"
#include "core/convert/delete_entries.h"
#include "core/convert/rewrite_session.h"
#include "core/document/settings.h"
#include "core/files/file_checks.h"
#include "core/files/output_file.h"
#include "core/files/stream_input.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

namespace soramit::cli {

namespace {

const std::map<std::string, RewriteCommand>& Modes() {
    static const std::map<std::string, RewriteCommand> modes = {
        {"nippon", RewriteCommand::Japanese},    {"mime", RewriteCommand::MimeDecode},
        {"lf", RewriteCommand::OneByteNewline},  {"crlf", RewriteCommand::TwoByteNewline},
        {"wrap", RewriteCommand::WordWrap},      {"delete", RewriteCommand::DeleteLines},
        {"board", RewriteCommand::BoardCleanUp},
    };
    return modes;
}

// The delete-line entries of a settings file, without creating or changing it.
FileError ReadEntries(const std::string& settingsPath, std::vector<DeleteEntry>* entries) {
    FileSystem& fs = SystemFileSystem();
    FileInfo info;
    if (int err = fs.Stat(settingsPath, &info); err != 0) {
        return FileError::FromErrno(err, settingsPath, "を開けません");
    }
    if (!info.exists) return FileError::Message("「" + settingsPath + "」が見つかりません。");
    if (!info.isRegular) return FileError::Message("「" + settingsPath + "」は設定ファイルではありません。");
    Handle h = -1;
    if (int err = fs.Open(settingsPath, OpenMode::Read, &h); err != 0) {
        return FileError::FromErrno(err, settingsPath, "を開けません");
    }
    std::uint8_t record[SettingsRecordSize] = {};
    std::size_t got = 0;
    const int err = ReadFully(fs, h, 0, record, sizeof record, &got);
    CloseReadOnly(fs, h);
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

// What convert was asked to do.
struct ConvertRequest {
    RewriteCommand command = RewriteCommand::OneByteNewline;
    std::vector<std::string> paths;
    // Where each path's result goes, by position: empty for in place, "-"
    // for standard output, else the file to write.
    std::vector<std::string> targets;
    DisplayCode code = DisplayCode::Standard;
    std::int32_t wrap = 80;
    std::vector<DeleteEntry> entries;
    bool utf8 = false;
};

// The values of --code and --wrap; returns the text of what is wrong, or
// nothing.  Looked at before the words that remain, so that a value taken
// for a number is named as what is wrong ("--wrap LOG.TXT").
std::string ParseValues(const Arguments& args, ConvertRequest* request) {
    if (const std::string* text = args.Value("--code")) {
        std::int32_t number = 0;
        const std::optional<DisplayCode> given =
            ParseNumber(*text, &number) ? DisplayCodeFromNumber(number) : std::nullopt;
        if (!given) return "--code must be 1, 2, 3, 8 or 9, not " + *text;
        request->code = *given;
    }
    if (const std::string* text = args.Value("--wrap")) {
        if (!ParseNumber(*text, &request->wrap) || request->wrap < 2 || request->wrap > 256) {
            return "--wrap needs a number from 2 to 256, not " + *text;
        }
    }
    return {};
}

}  // namespace

std::string ChooseTargets(const Arguments& args, std::vector<std::string>* paths, std::vector<std::string>* targets) {
    paths->assign(args.positional.begin() + 1, args.positional.end());
    if (std::string bad = StandardInputOnce(*paths); !bad.empty()) return bad;
    const std::string* out = args.Value("-o");
    if (out == nullptr) {
        // Two rewrites of one file at once: the second would find it in use.
        for (std::size_t i = 0; i < paths->size(); ++i) {
            if (std::find(paths->begin(), paths->begin() + static_cast<std::ptrdiff_t>(i), (*paths)[i]) !=
                paths->begin() + static_cast<std::ptrdiff_t>(i)) {
                return (*paths)[i] + " is given twice";
            }
        }
        targets->assign(paths->size(), std::string());
        return {};
    }
    FileInfo info;
    const bool folder = !IsStandardStream(*out) && SystemFileSystem().Stat(*out, &info) == 0 && info.isDirectory;
    if (!folder && paths->size() == 1) {
        targets->assign(1, *out);
        return {};
    }
    if (!folder) return "-o " + *out + " must be a folder when several FILEs are given";
    // Into the folder, each under its own name: two files of one name
    // would overwrite each other's result.
    std::map<std::string, const std::string*> seen;
    for (const std::string& path : *paths) {
        if (IsStandardStream(path)) return "standard input has no name to write into " + *out + "; give -o OUT";
        const std::string name = path.substr(path.find_last_of('/') + 1);
        if (name.empty() || name == "." || name == "..") return path + " names no file to write into " + *out;
        if (const auto [at, fresh] = seen.emplace(name, &path); !fresh) {
            return *at->second + " and " + path + " would both be written to " + JoinPath(*out, name);
        }
        targets->push_back(JoinPath(*out, name));
    }
    return {};
}

namespace {

std::string ChooseTargets(const Arguments& args, ConvertRequest* request) {
    return ChooseTargets(args, &request->paths, &request->targets);
}

// Reads MODE, FILE and the options; returns the text of what is wrong, or
// nothing.
std::string ParseConvert(int argc, char** argv, Arguments* args, ConvertRequest* request) {
    if (const std::string bad =
            Parse(argc, argv, 2, {"--cr", "--backup", "--replace"}, {"--code", "--wrap", "--settings", "-o"}, args);
        !bad.empty()) {
        return bad + " for convert";
    }
    if (std::string bad = ParseValues(*args, request); !bad.empty()) return bad;
    if (args->positional.empty()) return "convert takes MODE and FILE (try --help)";
    // utf8 writes a copy and takes options of its own.
    if (args->positional[0] == Utf8Mode) {
        request->utf8 = true;
        return {};
    }
    const auto mode = Modes().find(args->positional[0]);
    if (mode == Modes().end()) {
        return "unknown mode " + args->positional[0] + " (nippon, mime, lf, crlf, wrap, delete, board, utf8)";
    }
    if (args->Has("--replace")) return "--replace is for convert utf8";
    if (args->positional.size() == 1) return "convert " + args->positional[0] + " needs a FILE (try --help)";
    request->command = mode->second;
    if (std::string bad = ChooseTargets(*args, request); !bad.empty()) return bad;
    if (const char* refusal = RewriteSession::Refusal(request->command, request->code)) return refusal;
    if (request->command == RewriteCommand::DeleteLines) {
        const std::string* given = args->Value("--settings");
        const std::string settingsPath = given != nullptr ? *given : SettingsPathFromEnvironment(SystemFileSystem());
        if (FileError err = ReadEntries(settingsPath, &request->entries)) return err.text;
    }
    return {};
}

// The session's reports: the first is the one line the batch tool prints.
class FirstReport final : public Prompter {
public:
    Answer Message(const std::string& text, Icon, Buttons, const std::string&) override {
        if (!text_) text_ = text;
        return Answer::Ok;
    }
    std::optional<std::string> Input(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::string Text() const { return text_.value_or(std::string()); }

private:
    std::optional<std::string> text_;
};

// The pass into a temporary file, sent to standard output once it is
// complete: a failed pass writes nothing there.
int WriteToStandardOutput(RewriteSession& session, RunOutput& report) {
    TemporaryFile done;
    if (FileError err = done.CreateWork("soramit-stdout")) return report.Fail(err.text);
    if (FileError err = session.WriteTo(done.Work())) return report.Fail(err.text);
    if (FileError err = done.FinishWork()) return report.Fail(err.text);
    if (FileError err = done.CopyToStandardOutput()) return report.Fail(err.text);
    return 0;
}

// The pass over one file into `target` (empty: in place).
int ConvertFile(const Arguments& args, ConvertRequest& request, const std::string& path, const std::string& target,
                RunOutput& report) {
    if (IsStandardStream(path) && target.empty()) {
        return report.Fail(InPlaceRefusal("convert", "give -o OUT (-o - for standard output)"));
    }
    // "-" is standard input, read as it comes; a line that fails to convert
    // is copied again from its start, so the stream keeps the current line.
    StreamFileSystem input(SystemFileSystem());
    input.KeepLinesEndingIn(args.Has("--cr") ? CarriageReturn : LineFeed);
    OpenFile file(input);
    // The pass finds the lines as it reads them; no index is needed.
    if (FileError err = OpenForBatch(file, path, args.Has("--cr") ? CarriageReturn : LineFeed, false)) {
        return report.Fail(err.text);
    }
    file.SetDisplayCode(request.code);
    RewriteOptions options;
    options.wrapBytes = request.wrap;
    options.noBackup = !args.Has("--backup");
    // The entries were read once, for every file.
    options.readEntries = [&request](std::vector<DeleteEntry>* entries) {
        *entries = request.entries;
        return FileError{};
    };
    // In place, as the viewer rewrites; the tool ends with the rewrite.
    options.reopen = false;
    options.beforeReplace = PauseBeforeReplace();
    FirstReport reports;
    RewriteSession session(file, request.command, reports, std::move(options));

    if (IsStandardStream(target)) return WriteToStandardOutput(session, report);
    if (!target.empty()) {
        if (!IsStandardStream(path) && SameFile(SystemFileSystem(), target, path)) {
            return report.Fail(target == *args.Value("-o")
                                   ? "-o names FILE itself; leave -o out to rewrite FILE in place"
                                   : target + " is FILE itself; leave -o out to rewrite FILE in place");
        }
        // Written beside OUT and renamed into place, so OUT is whole or untouched.
        OutputFile output(SystemFileSystem(), target);
        if (FileError err = output.Create()) return report.Fail(err.text);
        if (FileError err = session.WriteTo(output.Work())) return report.Fail(err.text);
        if (FileError err = output.Commit()) return report.Fail(err.text);
        return 0;
    }
    RewriteHooks quiet;
    if (session.Run(quiet) != RewriteOutcome::Done) return report.Fail(reports.Text());
    return 0;
}

}  // namespace

int RunConvert(int argc, char** argv) {
    Arguments args;
    ConvertRequest request;
    if (const std::string bad = ParseConvert(argc, argv, &args, &request); !bad.empty()) return Fail(bad);
    if (request.utf8) return RunConvertUtf8(args, request.code);
    return WorstStatus(ForEachFile(request.paths, [&](std::size_t at, const std::string& path, RunOutput& report) {
        return ConvertFile(args, request, path, request.targets[at], report);
    }));
}

}  // namespace soramit::cli
