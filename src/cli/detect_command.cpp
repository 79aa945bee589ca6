// detect: what the start of a file is and which display code shows it, as
// the viewer's hint sees it: the file's first 64 KiB, by the encoding
// detector and the checks of the bytes.
//
// One line on standard output: "CODE CHARSET CONFIDENCE", CODE the display
// code's number (1 EUC-JP, 2 7-bit JIS, 0 Shift-JIS or ASCII, 9 Shift-JIS
// with bytes that no Shift-JIS text has, 8 UTF-8) or "-" for text no code
// shows (UTF-16, Latin-1) and binary data; CHARSET the name of what the bytes
// are ("unknown" when neither the detector nor the checks gave one) and
// CONFIDENCE the detector's confidence from 0.00 to 1.00, or "-" when the
// detector library does not report one or the checks, not the detector,
// named the bytes.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/file_runner.h"
#include "core/files/stream_input.h"
#include "core/text/code_detect.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace soramit::cli {

namespace {

// The line of one file, after `prefix`.
int DetectFile(const std::string& path, const std::string& prefix, RunOutput& out) {
    // "-" is standard input; only its first 64 KiB are read.
    StreamFileSystem input(SystemFileSystem());
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, path, LineFeed, false)) return out.Fail(err.text);
    std::vector<std::uint8_t> head(HeadBytes);
    std::size_t got = 0;
    if (int err = file.ReadAt(FilePosition(1), head.data(), head.size(), &got); err != 0) {
        return out.Fail(FileError::FromErrno(err, path, "を読み込めません").text);
    }
    const CodeGuess guess = DetectDisplayCode(head.data(), got, got < head.size());
    char confidence[16] = "-";
    if (guess.confidence) std::snprintf(confidence, sizeof confidence, "%.2f", static_cast<double>(*guess.confidence));
    const std::optional<int> code = SuggestedCodeNumber(guess);
    const std::string line =
        prefix + (code ? std::to_string(*code) : std::string("-")) + " " + SeenName(guess) + " " + confidence + "\n";
    if (!out.Append(line) || !out.Flush()) return out.WriteFailure();
    return 0;
}

}  // namespace

int RunDetect(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, 2, {}, {}, &args); !bad.empty()) return Fail(bad + " for detect");
    if (args.positional.empty()) return Fail("detect takes a FILE");
    if (const std::string bad = StandardInputOnce(args.positional); !bad.empty()) return Fail(bad);
    const bool named = args.positional.size() > 1;
    return WorstStatus(ForEachFile(args.positional, [&](std::size_t, const std::string& path, RunOutput& out) {
        return DetectFile(path, named ? path + ":" : std::string(), out);
    }));
}

}  // namespace soramit::cli
