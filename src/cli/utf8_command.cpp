// convert utf8: a UTF-8 copy of FILE, its lines read through the display
// code and written by code page 932, as the viewer's UTF-8 copy writes it.
// FILE itself is never rewritten: the copy is no longer Shift-JIS.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/file_runner.h"
#include "cli/std_streams.h"
#include "core/convert/utf8_export.h"
#include "core/files/file_checks.h"
#include "core/files/output_file.h"
#include "core/files/stream_input.h"

#include <cstdio>

namespace soramit::cli {

namespace {

// What is wrong with the options for a copy, or nothing.
std::string Utf8Refusal(const Arguments& args) {
    for (const char* flag : {"--wrap", "--settings"}) {
        if (args.Value(flag) != nullptr) return std::string(flag) + " is not for convert utf8";
    }
    if (args.Has("--backup")) return "convert utf8 leaves FILE as it is; --backup is for rewrites in place";
    if (args.positional.size() == 1) return "convert utf8 needs a FILE (try --help)";
    if (args.Value("-o") == nullptr) {
        return "convert utf8 writes a copy and never rewrites FILE: give -o OUT (-o - for standard output)";
    }
    return {};
}

// The copy into `work` (created); returns the exit status, with the one
// line on standard error when the copy stopped or replaced bytes.
int Copy(OpenFile& file, const std::string& path, bool replace, WorkFile& work, RunOutput& report) {
    Utf8ExportOptions options;
    options.unmapped = replace ? UnmappedBytes::Replace : UnmappedBytes::Stop;
    options.spoolFolder = TemporaryFolder();
    Utf8ExportReport exported;
    if (FileError err = ExportUtf8(file, options, &work, &exported)) return report.Fail(err.text);
    if (exported.stopped) {
        return report.Fail(path + ": " + DescribeUnmapped(exported.first) +
                           " (--replace writes U+FFFD for such bytes)");
    }
    if (exported.unmappedCount > 0) {
        report.Note(path + ": " + std::to_string(exported.unmappedCount) + " written as U+FFFD, the first at " +
                    DescribeUnmapped(exported.first));
    }
    return 0;
}

}  // namespace

namespace {

// The copy of one file into `out` ("-": standard output).
int CopyFile(const Arguments& args, DisplayCode code, const std::string& path, const std::string& out,
             RunOutput& report) {
    const std::uint8_t lineEnd = args.Has("--cr") ? CarriageReturn : LineFeed;
    if (!IsStandardStream(path) && !IsStandardStream(out) && SameFile(SystemFileSystem(), out, path)) {
        return report.Fail(out == *args.Value("-o") ? "-o names FILE itself; convert utf8 writes a copy beside it"
                                                    : out + " is FILE itself; convert utf8 writes a copy beside it");
    }
    StreamFileSystem input(SystemFileSystem());
    input.KeepLinesEndingIn(lineEnd);
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, path, lineEnd, false)) return report.Fail(err.text);
    file.SetDisplayCode(code);
    const bool replace = args.Has("--replace");

    if (IsStandardStream(out)) {
        // Complete before anything reaches standard output.
        TemporaryFile done;
        if (FileError err = done.CreateWork("soramit-stdout")) return report.Fail(err.text);
        if (const int status = Copy(file, path, replace, done.Work(), report); status != 0) return status;
        if (FileError err = done.FinishWork()) return report.Fail(err.text);
        if (FileError err = done.CopyToStandardOutput()) return report.Fail(err.text);
        return 0;
    }
    // Written beside OUT and renamed into place, so OUT is whole or untouched.
    OutputFile output(SystemFileSystem(), out);
    if (FileError err = output.Create()) return report.Fail(err.text);
    if (const int status = Copy(file, path, replace, output.Work(), report); status != 0) return status;
    if (FileError err = output.Commit()) return report.Fail(err.text);
    return 0;
}

}  // namespace

int RunConvertUtf8(const Arguments& args, DisplayCode code) {
    if (const std::string bad = Utf8Refusal(args); !bad.empty()) return Fail(bad);
    std::vector<std::string> paths;
    std::vector<std::string> targets;
    if (const std::string bad = ChooseTargets(args, &paths, &targets); !bad.empty()) return Fail(bad);
    return WorstStatus(ForEachFile(paths, [&](std::size_t at, const std::string& path, RunOutput& report) {
        return CopyFile(args, code, path, targets[at], report);
    }));
}

}  // namespace soramit::cli
