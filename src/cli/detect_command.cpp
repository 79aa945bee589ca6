// detect: which display code the start of a file looks like it wants, as
// the viewer's hint sees it: the encoding detector's answer for the file's
// first 64 KiB, mapped to the display code.
//
// One line on standard output: "CODE CHARSET CONFIDENCE", CODE the display
// code's number (1 EUC-JP, 2 7-bit JIS, 0 Shift-JIS or ASCII, 9 Shift-JIS
// with bytes that no Shift-JIS text has), CHARSET the detector's answer
// ("unknown" when it gave none) and CONFIDENCE its confidence from 0.00 to
// 1.00, or "-" when the detector library does not report one.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "core/files/stream_input.h"
#include "core/text/code_detect.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace soramit::cli {

int RunDetect(int argc, char** argv) {
    Arguments args;
    if (const std::string bad = Parse(argc, argv, 2, {}, {}, &args); !bad.empty()) return Fail(bad + " for detect");
    if (args.positional.size() != 1) return Fail("detect takes one FILE");
    const std::string& path = args.positional[0];
    // "-" is standard input; only its first 64 KiB are read.
    StreamFileSystem input(SystemFileSystem());
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, path, LineFeed, false)) return Fail(err.text);
    std::vector<std::uint8_t> head(HeadBytes);
    std::size_t got = 0;
    if (int err = file.ReadAt(FilePosition(1), head.data(), head.size(), &got); err != 0) {
        return Fail(FileError::FromErrno(err, path, "を読み込めません").text);
    }
    const CodeGuess guess = DetectDisplayCode(head.data(), got, got < head.size());
    char confidence[16] = "-";
    if (guess.confidence) std::snprintf(confidence, sizeof confidence, "%.2f", static_cast<double>(*guess.confidence));
    const std::string line = std::to_string(DisplayCodeNumber(guess.code)) + " " +
                             (guess.charset.empty() ? std::string("unknown") : guess.charset) + " " + confidence + "\n";
    if (!WriteOut(line.data(), line.size()) || std::fflush(stdout) != 0) {
        return Fail(std::string("cannot write the output: ") + std::strerror(errno));
    }
    return 0;
}

}  // namespace soramit::cli
