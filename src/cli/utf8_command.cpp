// convert utf8: a UTF-8 copy of FILE, its lines read through the display
// code and written by code page 932, as the viewer's UTF-8 copy writes it.
// FILE itself is never rewritten: the copy is no longer Shift-JIS.
#include "cli/cli_common.h"
#include "cli/commands.h"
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
    if (args.positional.size() > 2) return "convert takes one FILE, not " + args.positional[2] + " as well";
    if (args.Value("-o") == nullptr) {
        return "convert utf8 writes a copy and never rewrites FILE: give -o OUT (-o - for standard output)";
    }
    return {};
}

// The copy into `work` (created); returns the exit status, with the one
// line on standard error when the copy stopped or replaced bytes.
int Copy(OpenFile& file, const std::string& path, bool replace, WorkFile& work) {
    Utf8ExportOptions options;
    options.unmapped = replace ? UnmappedBytes::Replace : UnmappedBytes::Stop;
    options.spoolFolder = TemporaryFolder();
    Utf8ExportReport report;
    if (FileError err = ExportUtf8(file, options, &work, &report)) return Fail(err.text);
    if (report.stopped) {
        return Fail(path + ": " + DescribeUnmapped(report.first) + " (--replace writes U+FFFD for such bytes)");
    }
    if (report.unmappedCount > 0) {
        std::fprintf(stderr, "soramit-batch: %s: %lld written as U+FFFD, the first at %s\n", path.c_str(),
                     static_cast<long long>(report.unmappedCount), DescribeUnmapped(report.first).c_str());
    }
    return 0;
}

}  // namespace

int RunConvertUtf8(const Arguments& args, DisplayCode code) {
    if (const std::string bad = Utf8Refusal(args); !bad.empty()) return Fail(bad);
    const std::string& path = args.positional[1];
    const std::string& out = *args.Value("-o");
    const std::uint8_t lineEnd = args.Has("--cr") ? CarriageReturn : LineFeed;
    if (!IsStandardStream(path) && !IsStandardStream(out) && SameFile(SystemFileSystem(), out, path)) {
        return Fail("-o names FILE itself; convert utf8 writes a copy beside it");
    }

    StreamFileSystem input(SystemFileSystem());
    input.KeepLinesEndingIn(lineEnd);
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, path, lineEnd, false)) return Fail(err.text);
    file.SetDisplayCode(code);
    const bool replace = args.Has("--replace");

    if (IsStandardStream(out)) {
        // Complete before anything reaches standard output.
        TemporaryFile done;
        if (FileError err = done.CreateWork("soramit-stdout")) return Fail(err.text);
        if (const int status = Copy(file, path, replace, done.Work()); status != 0) return status;
        if (FileError err = done.FinishWork()) return Fail(err.text);
        if (FileError err = done.CopyToStandardOutput()) return Fail(err.text);
        return 0;
    }
    // Written beside OUT and renamed into place, so OUT is whole or untouched.
    OutputFile output(SystemFileSystem(), out);
    if (FileError err = output.Create()) return Fail(err.text);
    if (const int status = Copy(file, path, replace, output.Work()); status != 0) return status;
    if (FileError err = output.Commit()) return Fail(err.text);
    return 0;
}

}  // namespace soramit::cli
