// index and delete-lines: the line index and the line-range delete.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/file_runner.h"
#include "cli/std_streams.h"
#include "core/convert/line_range.h"
#include "core/document/exclusive_use.h"
#include "core/files/stream_input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace soramit::cli {

namespace {

// Writes the line count and, with offsets, the start of every line and the
// end of the last one, one number a line, each after `prefix`, through
// `out`'s buffer, so that the output of a long file is never held whole.
// False when a write failed.
bool WriteIndex(const LineSource& lines, bool offsets, const std::string& prefix, RunOutput& out) {
    if (!out.Append(prefix) || !out.AppendNumber(lines.LineCount(), '\n')) return false;
    const std::int64_t last = offsets ? std::int64_t{lines.LineCount()} + 1 : 0;
    for (std::int64_t n = 1; n <= last; ++n) {
        const long long position = lines.LineStart(LineNumber(static_cast<std::int32_t>(n))).Value();
        if (!out.Append(prefix) || !out.AppendNumber(position, '\n')) return false;
    }
    return out.Flush();
}

// What is wrong with `text` as the line number `what`, or nothing (then
// *value holds it).
std::string LineNumberError(const char* what, const std::string& text, std::int32_t* value) {
    if (!text.empty() && text[0] == '-') {
        return std::string(what) + " must be a line number of 1 or more, not " + text;
    }
    if (!ParseNumber(text, value)) return std::string(what) + " must be a line number, not \"" + text + "\"";
    return {};
}

// Why lines first … last cannot be deleted: the file's line count.
std::string OutOfRange(const OpenFile& file, const std::string& path, std::int32_t first, std::int32_t last) {
    const std::int32_t count = file.LineCount();
    return "lines " + std::to_string(first) + "-" + std::to_string(last) + " are out of range: " + path + " has " +
           std::to_string(count) + " lines" + " (1 <= FIRST <= LAST <= " + std::to_string(count) + ")";
}

}  // namespace

int RunIndex(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, 2, {"--cr", "--offsets"}, {}, &args); !bad.empty()) {
        return Fail(bad + " for index");
    }
    if (args.positional.empty()) return Fail("index takes a FILE");
    if (const std::string bad = StandardInputOnce(args.positional); !bad.empty()) return Fail(bad);
    const bool named = args.positional.size() > 1;
    const std::uint8_t lineEnd = args.Has("--cr") ? CarriageReturn : LineFeed;
    const bool offsets = args.Has("--offsets");
    return WorstStatus(ForEachFile(args.positional, [&](std::size_t, const std::string& path, RunOutput& out) {
        // "-" is standard input, read as it comes.
        StreamFileSystem input(SystemFileSystem());
        OpenFile file(input);
        if (FileError err = OpenForBatch(file, path, lineEnd)) return out.Fail(err.text);
        if (!WriteIndex(file, offsets, named ? path + ":" : std::string(), out)) return out.WriteFailure();
        return 0;
    }));
}

int RunDeleteLines(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, 2, {"--backup"}, {}, &args); !bad.empty()) {
        return Fail(bad + " for delete-lines");
    }
    if (args.positional.size() != 3) return Fail("delete-lines takes FIRST LAST FILE");
    std::int32_t first = 0;
    std::int32_t last = 0;
    if (const std::string bad = LineNumberError("FIRST", args.positional[0], &first); !bad.empty()) return Fail(bad);
    if (const std::string bad = LineNumberError("LAST", args.positional[1], &last); !bad.empty()) return Fail(bad);
    const std::string& path = args.positional[2];
    if (IsStandardStream(path)) return Fail(InPlaceRefusal("delete-lines", "give it a FILE"));
    OpenFile file;
    if (FileError err = OpenForBatch(file, path, LineFeed)) return Fail(err.text);
    if (first < 1 || first > last || last > file.LineCount()) return Fail(OutOfRange(file, path, first, last));
    // Like the viewer, make sure no other program holds the file first.
    if (FileError err = ProbeExclusive(file)) {
        return Fail(err.kind == FileError::Kind::InUse ? InUseText(path, ReportMode::Update) : err.text);
    }
    if (FileError err = ReplaceLineRange(file, LineNumber(first), LineNumber(last), RangeMode::Delete, {},
                                         !args.Has("--backup"), PauseBeforeReplace())) {
        return Fail(err.kind == FileError::Kind::InUse ? InUseText(path, ReportMode::Update) : err.text);
    }
    return 0;
}

}  // namespace soramit::cli
