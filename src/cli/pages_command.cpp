// soramit-batch pages: the pages of a print as text, each row followed by a
// line feed and each page by a form feed, as `pr -F` writes them; the
// control bytes of a row are shown, so that only those two break rows and
// pages.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/std_streams.h"
#include "core/files/stream_input.h"
#include "core/print/page_layout.h"
#include "core/text/display_codes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace soramit::cli {

namespace {

constexpr std::size_t FlushSize = 64 * 1024;

struct PagesRequest {
    PrintLayoutOptions layout;
    bool withName = false;
    bool withDate = false;
    DisplayCode code = DisplayCode::Standard;
    bool cr = false;  // lines end in CR
    std::string path;
};

// A number of at least `least` for flag; returns what is wrong, or nothing.
std::string NumberOf(const Arguments& args, const char* flag, std::int32_t least, std::int32_t* value) {
    const std::string* text = args.Value(flag);
    if (text == nullptr) return {};
    if (!ParseNumber(*text, value) || *value < least) {
        return std::string(flag) + " needs a number of at least " + std::to_string(least) + ", not " + *text;
    }
    return {};
}

std::string ParsePages(int argc, char** argv, PagesRequest* request) {
    Arguments args;
    if (std::string bad = Parse(argc, argv, 2, {"--numbers", "--header", "--name", "--date", "--np", "--cr"},
                                {"--lines", "--columns", "--from", "--to", "--code"}, &args);
        !bad.empty()) {
        return bad;
    }
    PrintLayoutOptions& o = request->layout;
    o.lineNumbers = args.Has("--numbers");
    o.header = args.Has("--header");
    o.pageBreaks = args.Has("--np");
    request->withName = args.Has("--name");
    request->withDate = args.Has("--date");
    std::int32_t lines = 66;
    std::int32_t columns = 80;
    std::int32_t from = 1;
    std::int32_t to = INT32_MAX;
    for (const std::string& bad : {NumberOf(args, "--lines", 2, &lines), NumberOf(args, "--columns", 1, &columns),
                                   NumberOf(args, "--from", 1, &from), NumberOf(args, "--to", 1, &to)}) {
        if (!bad.empty()) return bad;
    }
    if (from > to) return "--from " + std::to_string(from) + " comes after --to " + std::to_string(to);
    o.linesPerPage = lines;
    o.columns = columns;
    o.from = LineNumber(from);
    o.to = LineNumber(to);
    if (const std::string* text = args.Value("--code")) {
        std::int32_t number = 0;
        const std::optional<DisplayCode> given =
            ParseNumber(*text, &number) ? DisplayCodeFromNumber(number) : std::nullopt;
        if (!given) return "--code must be 0, 1, 2, 3, 8 or 9, not " + *text;
        request->code = *given;
    }
    if (args.positional.empty()) return "pages needs a FILE (try --help)";
    if (args.positional.size() > 1) return "pages takes one FILE, not " + args.positional[1] + " as well";
    request->path = args.positional[0];
    request->cr = args.Has("--cr");
    return {};
}

// The refusal of a range that starts past the last of `lines` lines (an
// empty file has nothing past line 1 to refuse).
std::string PastTheEnd(const PagesRequest& request, std::int32_t lines) {
    if (request.layout.from.Value() <= lines || request.layout.from.Value() == 1) return {};
    return "--from " + std::to_string(request.layout.from.Value()) + " is past the end: " + request.path + " has " +
           std::to_string(lines) + " lines";
}

// The lines of standard input for a layout that asks for them in order,
// found as the index finds them, without an index: nothing is read twice
// and only the current line is held.  Like the index it holds at most
// MaxLineCount lines.
class StreamedLines final : public LineSource {
public:
    explicit StreamedLines(OpenFile& file) : reader_(file.Reader()) {}
    std::int32_t LineCount() const override { return MaxLineCount; }
    FilePosition LineStart(LineNumber) const override { return position_; }
    std::optional<LineView> ReadLine(LineNumber n) override {
        for (; line_ < n; ++line_) {
            const FilePosition next = reader_.NextLineStart(position_);
            if (next == position_) return Ended();
            position_ = next;
        }
        reader_.Seek(position_);
        if (!reader_.ReadLine()) return Ended();
        return reader_.Line();
    }
    [[nodiscard]] int ReadAt(FilePosition pos, void* buf, std::size_t n, std::size_t* got) override {
        return reader_.ReadAt(pos, buf, n, got);
    }
    // The stream ended before a line that was asked for.
    bool AtEnd() const { return ended_; }
    // The lines the stream had, once it has ended.
    std::int32_t LinesSeen() const { return line_.Value() - 1; }

private:
    std::optional<LineView> Ended() {
        ended_ = true;
        return std::nullopt;
    }
    LineReader& reader_;
    FilePosition position_{1};
    LineNumber line_{1};
    bool ended_ = false;
};

// Appends the row with every control byte but the tab (0x00-0x1F, 0x7F) in
// caret notation, as `cat -v` and less show them: "^L" for a form feed, "^J"
// for a line feed, "^@", "^[", "^?".  Only the line feed after the row and
// the form feed after the page break rows and pages; a byte of a line never
// does.  No double-byte character holds such a byte (nor does UTF-8, which
// a header's name is in), so the scan goes byte by byte.
void AppendShown(const std::string& row, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto b = static_cast<unsigned char>(row[i]);
        if ((b >= 0x20 && b != 0x7F) || b == '\t') continue;
        out.append(row, start, i - start);
        out += '^';
        out += static_cast<char>(b ^ 0x40);
        start = i + 1;
    }
    out.append(row, start, std::string::npos);
}

// Writes out to standard output and, at the end, flushes it; the failure's
// message, or nothing.
std::string Send(const std::string& out, bool last) {
    if (WriteOut(out.data(), out.size()) && (!last || std::fflush(stdout) == 0)) return {};
    return std::string("cannot write the output: ") + std::strerror(errno);
}

}  // namespace

int RunPages(int argc, char** argv) {
    PagesRequest request;
    if (const std::string bad = ParsePages(argc, argv, &request); !bad.empty()) return Fail(bad);
    // "-" is standard input, read as it comes.
    const bool streamed = IsStandardStream(request.path);
    StreamFileSystem input(SystemFileSystem());
    OpenFile file(input);
    if (FileError err = OpenForBatch(file, request.path, request.cr ? CarriageReturn : LineFeed, !streamed)) {
        return Fail(err.text);
    }
    if (const std::string past = PastTheEnd(request, file.LineCount()); !streamed && !past.empty()) return Fail(past);
    file.SetDisplayCode(request.code);
    StreamedLines stream(file);
    LineSource& lines = streamed ? static_cast<LineSource&>(stream) : file;

    if (request.layout.header) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        request.layout.headerText = HeaderText(HeaderName(request.path), local.tm_year + 1900, local.tm_mon + 1,
                                               local.tm_mday, request.withName, request.withDate);
    }

    PageLayout layout(lines, request.layout);
    std::vector<PrintRow> rows;
    std::string out;
    bool anyRow = false;
    while (layout.Step(rows)) {
        for (const PrintRow& row : rows) {
            if (row.newSheet) out += '\f';
            AppendShown(row.text, out);
            out += '\n';
            anyRow = true;
        }
        if (out.size() >= FlushSize) {
            if (const std::string bad = Send(out, false); !bad.empty()) return Fail(bad);
            out.clear();
        }
    }
    // Standard input ends where it ends: the layout learns it by a line it
    // cannot have.
    const bool streamEnded = streamed && stream.AtEnd() && file.Reader().LastReadError() == 0;
    if (layout.ReadError() != 0 && !streamEnded) {
        const int err =
            streamed && file.Reader().LastReadError() != 0 ? file.Reader().LastReadError() : layout.ReadError();
        return Fail(FileError::FromErrno(err, request.path, "を読み込めません").text);
    }
    if (const std::string past = PastTheEnd(request, stream.LinesSeen()); streamEnded && !anyRow && !past.empty()) {
        return Fail(past);
    }
    if (anyRow) out += '\f';
    if (const std::string bad = Send(out, true); !bad.empty()) return Fail(bad);
    return 0;
}

}  // namespace soramit::cli
