// dump, binary, extended and restore: the binary display's files.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/std_streams.h"
#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/dump/dump_files.h"
#include "core/dump/restore.h"
#include "core/files/replace.h"
#include "core/files/stream_input.h"
#include "core/files/write_back.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace soramit::cli {

namespace {

std::string Reported(const FileError& err, const std::string& path) {
    return err.kind == FileError::Kind::InUse ? InUseText(path, ReportMode::Reference) : err.text;
}

std::string OutputFailure() { return std::string("cannot write the output: ") + std::strerror(errno); }

// The text of one writer on standard output.
int WriteKind(int argc, char** argv, DumpFileKind kind, const char* command) {
    Arguments args;
    const std::vector<std::string> known =
        kind == DumpFileKind::Dump ? std::vector<std::string>{"--32"} : std::vector<std::string>{};
    if (const std::string bad = Parse(argc, argv, 2, known, {}, &args); !bad.empty()) {
        return Fail(bad + " for " + command);
    }
    if (args.positional.size() != 1) return Fail(std::string(command) + " takes one FILE");
    // The dump needs the size first: standard input is spooled.
    TemporaryFile spool;
    if (IsStandardStream(args.positional[0])) {
        if (FileError err = spool.SpoolStandardInput()) return Fail(err.text);
    }
    const std::string& path = IsStandardStream(args.positional[0]) ? spool.Path() : args.positional[0];
    FileSystem& fs = SystemFileSystem();
    DumpSource source;
    if (FileError err = LoadDumpSource(fs, path, &source)) return Fail(spool.Shown(Reported(err, path)));

    bool outputFailed = false;
    WriteBackPacer pacer(fs, fileno(stdout));
    const ByteSink sink = [&outputFailed, &pacer](const char* bytes, std::size_t n) -> FileError {
        if (WriteOut(bytes, n)) {
            pacer.Wrote(n);
            return {};
        }
        outputFailed = true;
        return FileError::Message(OutputFailure());
    };
    const FileError err = WriteDumpText(fs, source, kind, args.Has("--32") ? 32 : 16, sink);
    if (err) return Fail(outputFailed ? err.text : spool.Shown(Reported(err, path)));
    if (std::fflush(stdout) != 0) return Fail(OutputFailure());
    return 0;
}

}  // namespace

int RunDump(int argc, char** argv) { return WriteKind(argc, argv, DumpFileKind::Dump, "dump"); }
int RunBinary(int argc, char** argv) { return WriteKind(argc, argv, DumpFileKind::Binary, "binary"); }
int RunExtended(int argc, char** argv) { return WriteKind(argc, argv, DumpFileKind::Extended, "extended"); }

int RunRestore(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, 2, {}, {}, &args); !bad.empty()) return Fail(bad + " for restore");
    if (args.positional.size() != 2) return Fail("restore takes FILE OUT");
    const std::string& path = args.positional[0];
    const std::string& target = args.positional[1];
    // "-" as FILE is read as it comes (the restore reads line by line and
    // needs no index); "-" as OUT is restored into a temporary file, sent to
    // standard output once complete.
    StreamFileSystem input(SystemFileSystem());
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, path, LineFeed, !IsStandardStream(path))) return Fail(err.text);
    if (IsStandardStream(target)) {
        TemporaryFile restored;
        restored.ChooseName("soramit-restore");
        if (const RestoreResult result = RestoreBinaryFile(file, restored.Path())) {
            return Fail(restored.Shown(Reported(result.error, target)));
        }
        if (FileError err = restored.CopyToStandardOutput()) return Fail(err.text);
        return 0;
    }
    switch (CheckOutputName(file.Files(), target, path)) {
        case OutputNameCheck::Empty: return Fail("restore takes FILE OUT");
        case OutputNameCheck::SameAsSource: return Fail(SameNameText);
        case OutputNameCheck::IsDirectory: return Fail(DirectoryText(target));
        case OutputNameCheck::Exists:
        case OutputNameCheck::Free: break;
    }
    // OUT is written beside itself and renamed into place only when
    // complete, so a refusal or a failure leaves it as it was.
    if (const RestoreResult result = RestoreBinaryFile(file, target)) return Fail(Reported(result.error, target));
    return 0;
}

}  // namespace soramit::cli
