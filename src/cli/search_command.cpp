// search: the viewer's line search over a whole file, every matching line
// in file order.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/file_runner.h"
#include "core/document/line_reader.h"
#include "core/files/stream_input.h"
#include "core/search/block_search.h"
#include "core/search/search.h"

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace soramit::cli {

namespace {

// The code point of the UTF-8 sequence at s[0, n), and its length; none when
// the bytes there are not UTF-8.
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(const unsigned char* s, std::size_t n) {
    if (n == 0) return std::nullopt;
    const unsigned char b = s[0];
    std::size_t len = 0;
    char32_t cp = 0;
    if (b < 0x80) return std::make_pair(char32_t(b), std::size_t(1));
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1FU;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0FU;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07U;
    } else {
        return std::nullopt;
    }
    if (n < len) return std::nullopt;
    for (std::size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0U) != 0x80U) return std::nullopt;
        cp = (cp << 6) | (s[i] & 0x3FU);
    }
    const bool overlong = (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return std::make_pair(cp, len);
}

// TEXT (UTF-8) in Shift-JIS as code page 932 writes it; on failure the text
// of what is wrong.
std::optional<std::string> ToShiftJis(const std::string& text, std::string* error) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (reinterpret_cast<std::intptr_t>(cd) == -1) {  // iconv_open's (iconv_t) -1
        *error = std::string("cannot convert TEXT to Shift-JIS: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string out(text.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t rc = iconv(cd, &in, &inLeft, &to, &toLeft);
    const int err = errno;
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1)) {
        const auto* at = reinterpret_cast<const unsigned char*>(in);
        const auto decoded = DecodeUtf8(at, inLeft);
        if (err != EILSEQ || !decoded) {
            *error = "TEXT is not valid UTF-8 (at byte " + std::to_string(text.size() - inLeft + 1) + ")";
            return std::nullopt;
        }
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(decoded->first));
        *error = "TEXT holds \"" + text.substr(text.size() - inLeft, decoded->second) + "\" (" + code +
                 "), which has no Shift-JIS form";
        return std::nullopt;
    }
    out.resize(out.size() - toLeft);
    return out;
}

struct SearchRequest {
    std::string text;  // Shift-JIS, prepared
    std::vector<std::string> paths;
    bool fold = false;
    bool count = false;
    bool numbers = false;
    bool quiet = false;  // the exit status alone
    bool cr = false;
    DisplayCode code = DisplayCode::Standard;
};

std::string ParseSearch(int argc, char** argv, Arguments* args, SearchRequest* request) {
    if (const std::string bad =
            Parse(argc, argv, 2, {"--fold", "--cr", "--count", "--numbers", "-q", "--quiet"}, {"--code"}, args);
        !bad.empty()) {
        return bad + " for search";
    }
    if (const std::string* text = args->Value("--code")) {
        std::int32_t number = 0;
        const std::optional<DisplayCode> given =
            ParseNumber(*text, &number) ? DisplayCodeFromNumber(number) : std::nullopt;
        if (!given) return "--code must be 0, 1, 2, 3, 8 or 9, not " + *text;
        request->code = *given;
    }
    if (args->Has("--count") && args->Has("--numbers")) return "search takes --count or --numbers, not both";
    if (args->positional.size() < 2) return "search takes TEXT and FILE (try --help)";
    std::string error;
    const std::optional<std::string> sjis = ToShiftJis(args->positional[0], &error);
    if (!sjis) return error;
    request->fold = args->Has("--fold");
    request->text = PreparedSearchText(*sjis, request->fold);
    if (request->text.empty()) {
        return sjis->empty() ? "TEXT is empty" : "TEXT holds only blanks, which never match";
    }
    request->paths.assign(args->positional.begin() + 1, args->positional.end());
    if (std::string bad = StandardInputOnce(request->paths); !bad.empty()) return bad;
    request->count = args->Has("--count");
    request->numbers = args->Has("--numbers");
    request->quiet = args->Has("-q") || args->Has("--quiet");
    request->cr = args->Has("--cr");
    return {};
}

// Hands each line of the file that holds the text to take(number, bytes,
// length), in file order, until take returns false.  Without a display code
// the file's own bytes are searched in blocks, and only the matching lines
// numbered (when numbered) and copied; with one, every line is read through
// the reader, *lineNumber counting them.  Returns the errno of a failed
// read, 0 otherwise.
template <typename Take>
int ForEachMatch(OpenFile& file, const SearchRequest& request, bool numbered, std::int64_t* lineNumber, Take&& take) {
    const LineMatcher matcher(request.text, request.fold);
    if (request.code == DisplayCode::Standard) {
        BlockSearch search(matcher, file.LineEndChar());
        return search.Run([&](FilePosition pos, void* buf, std::size_t n,
                              std::size_t* got) { return file.Reader().ReadAt(pos, buf, n, got); },
                          FilePosition(1), FilePosition::FromOffset(INT64_MAX - 1), 1, numbered,
                          [&](const FoundInBlock& line) { return take(line.line, line.bytes, line.length); });
    }
    return ForEachLineOf(file.Reader(), LineNumber(1), file.EndOfFile(), [&](const LineView& line) {
        ++*lineNumber;
        const auto length = static_cast<std::size_t>(line.length);
        if (!matcher.Find(line.data(), length)) return 0;
        return take(*lineNumber, line.data(), length) ? 0 : -1;
    });
}

// Searches one file; what it prints goes to `out`, each line after
// `prefix` ("FILE:" when there are several files).  Returns 0 when a line
// matched, 1 when none did, 2 on failure.
int SearchFile(const SearchRequest& request, const std::string& path, const std::string& prefix, RunOutput& out) {
    // "-" is standard input, read as it comes.
    StreamFileSystem input(SystemFileSystem());
    OpenFile file(input);
    // Lines are found as they are read, past the index's limit to the end
    // of the file, as the rewrite passes read them.
    if (FileError err = OpenForBatch(file, path, request.cr ? CarriageReturn : LineFeed, false)) {
        return out.Fail(err.text);
    }
    file.SetDisplayCode(request.code);
    std::int64_t lineNumber = 0;
    // A line the display code cannot convert arrives as the file holds it;
    // the viewer would then stop converting, but a script wants the code
    // kept for the lines after it, and is told which lines were searched
    // unconverted.  (The reader calls this while it reads line
    // lineNumber + 1.)
    std::int64_t unconverted = 0;
    std::int64_t firstUnconverted = 0;
    file.Reader().SetDisplayCodeSwitchedOff([&] {
        if (unconverted++ == 0) firstUnconverted = lineNumber + 1;
        file.SetDisplayCode(request.code);
    });

    std::int64_t found = 0;
    bool written = true;
    // One matching line, by its number, bytes and length.
    const auto take = [&](std::int64_t number, const std::uint8_t* bytes, std::size_t length) {
        ++found;
        // Quiet: the first match decides.
        if (request.quiet) return false;
        if (request.count) return true;
        written = out.Append(prefix);
        if (request.numbers) {
            written = written && out.AppendNumber(number, '\n');
        } else {
            written = written && out.AppendNumber(number, ':') && out.Append(bytes, length) &&
                      (length > 0 && bytes[length - 1] == '\n' ? true : out.Append("\n", 1));
        }
        return written;
    };
    const int readError = ForEachMatch(file, request, !request.count && !request.quiet, &lineNumber, take);
    if (written && request.count && !request.quiet) written = out.Append(prefix) && out.AppendNumber(found, '\n');
    if (written) written = out.Flush();
    if (!written) return out.WriteFailure();
    if (readError != 0) return out.Fail(FileError::FromErrno(readError, path, "を読み込めません").text);
    if (unconverted > 0) {
        out.Note(std::to_string(unconverted) + " line(s) did not convert by display code " +
                 std::to_string(DisplayCodeNumber(request.code)) + " (the first: line " +
                 std::to_string(firstUnconverted) + ") and were searched as the file holds them");
    }
    return found > 0 ? 0 : 1;
}

}  // namespace

int RunSearch(int argc, char** argv) {
    Arguments args;
    SearchRequest request;
    if (const std::string bad = ParseSearch(argc, argv, &args, &request); !bad.empty()) return Fail(bad);
    const bool named = request.paths.size() > 1;
    // Quiet, a match anywhere decides: no more files are searched, and the
    // status is 0 even when another file failed, as grep -q does.
    const std::vector<int> statuses = ForEachFile(
        request.paths,
        [&](std::size_t, const std::string& path, RunOutput& out) {
            return SearchFile(request, path, named ? path + ":" : std::string(), out);
        },
        request.quiet ? 0 : -1);
    const bool matched = std::find(statuses.begin(), statuses.end(), 0) != statuses.end();
    if (request.quiet && matched) return 0;
    // As grep: 2 when any file failed, else 0 when any line matched.
    const int worst = WorstStatus(statuses);
    return worst == ExitBad || !matched ? worst : 0;
}

}  // namespace soramit::cli
