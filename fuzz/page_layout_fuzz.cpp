// The print layout on random lines and options: a print ends after one step
// a line, never puts more than N rows on a sheet, starts each sheet with its
// header when headers are on (page numbers rising by one), prints every line
// in order — its own line end removed, cut at C bytes only without line
// numbers and never through a double-byte character — and leaves out
// exactly the forced-break lines.
#include "core/print/page_layout.h"
#include "core/text/shift_jis.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace soramit {
namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "page layout fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

// Lines held in memory, split as the index splits them: at each line feed
// and after ReadSize bytes.
class MemoryLines final : public LineSource {
public:
    explicit MemoryLines(const std::string& data) {
        std::size_t pos = 0;
        while (pos < data.size()) {
            const std::size_t block = std::min<std::size_t>(ReadSize, data.size() - pos);
            const void* hit = std::memchr(data.data() + pos, '\n', block);
            const std::size_t length =
                hit != nullptr ? static_cast<std::size_t>(static_cast<const char*>(hit) - (data.data() + pos)) + 1
                               : block;
            lines_.push_back(data.substr(pos, length));
            pos += length;
        }
    }
    const std::string& Line(LineNumber n) const { return lines_[static_cast<std::size_t>(n.Index())]; }

    std::int32_t LineCount() const override { return static_cast<std::int32_t>(lines_.size()); }
    FilePosition LineStart(LineNumber /*n*/) const override { return FilePosition(1); }
    std::optional<LineView> ReadLine(LineNumber n) override {
        if (n.Value() < 1 || n.Value() > LineCount()) return std::nullopt;
        const std::string& line = Line(n);
        std::memcpy(buffer_.data.data(), line.data(), line.size());
        buffer_.size = static_cast<int>(line.size());
        return LineView{buffer_, static_cast<int>(line.size())};
    }
    int ReadAt(FilePosition /*pos*/, void* /*buf*/, std::size_t /*n*/, std::size_t* got) override {
        *got = 0;
        return 0;
    }

private:
    std::vector<std::string> lines_;
    LineBytes buffer_;
};

// Whether cut bytes of text end on a character boundary.
bool OnBoundary(const std::string& text, std::size_t cut) {
    std::size_t at = 0;
    while (at < cut) at += IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    return at == cut;
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    FuzzedDataProvider in(data, size);
    PrintLayoutOptions o;
    o.lineNumbers = in.ConsumeBool();
    o.header = in.ConsumeBool();
    o.pageBreaks = in.ConsumeBool();
    o.linesPerPage = in.ConsumeIntegralInRange(-2, 70);
    o.columns = in.ConsumeIntegralInRange(-2, 1100);
    o.headerText = in.ConsumeRandomLengthString(60);
    const int from = in.ConsumeIntegralInRange(-3, 300);
    const int to = in.ConsumeIntegralInRange(-3, 300);
    o.from = LineNumber(from);
    o.to = LineNumber(to);
    const std::string file = in.ConsumeRemainingBytesAsString();
    MemoryLines lines(file);
    // A range to the end of the file now and then.
    if (to == 300) o.to = LineNumber(INT32_MAX);

    PageLayout layout(lines, o);
    const int n = std::max(o.linesPerPage, 2);
    std::vector<PrintRow> rows;
    std::int32_t steps = 0;
    int rowsOnSheet = 0;
    int sheets = 0;
    int lastPage = 0;
    bool first = true;
    LineNumber line = layout.First();
    while (layout.Step(rows)) {
        Check(++steps <= layout.LineTotal(), "more steps than lines");
        const std::string& source = lines.Line(line);
        bool printedLine = false;
        for (const PrintRow& row : rows) {
            Check(!(first && row.newSheet), "the first row breaks a sheet");
            if (first || row.newSheet) {
                ++sheets;
                rowsOnSheet = 0;
                if (o.header) Check(row.header, "a sheet without its header");
            }
            first = false;
            Check(++rowsOnSheet <= n, "more than N rows on a sheet");
            if (row.header) {
                Check(o.header, "a header without headers");
                Check(row.page == lastPage + 1, "page numbers skip");
                lastPage = row.page;
                Check(row.text == HeaderLine(o.headerText, o.columns, row.page), "header text");
                continue;
            }
            Check(!printedLine, "a line printed twice");
            printedLine = true;
            const std::size_t textLength =
                TextLength(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
            const std::string text = source.substr(0, textLength);
            if (o.lineNumbers) {
                Check(row.text == PrintLineNumber(line) + text, "numbered line");
            } else {
                Check(text.compare(0, row.text.size(), row.text) == 0, "cut line is not the line's start");
                if (row.text.size() < text.size()) {
                    Check(row.text.size() <= static_cast<std::size_t>(std::max(o.columns, 0)), "cut past C");
                    Check(row.text.size() + 1 >= static_cast<std::size_t>(std::max(o.columns, 0)), "cut too short");
                    Check(OnBoundary(text, row.text.size()), "cut through a double-byte character");
                } else {
                    Check(text.size() <= static_cast<std::size_t>(std::max(o.columns, 0)), "line longer than C whole");
                }
            }
        }
        const bool forced = !o.lineNumbers && o.pageBreaks && source.compare(0, 4, PageBreakKey) == 0;
        Check(printedLine != forced, "a forced break printed or a line left out");
        ++line;
    }
    Check(layout.AtEnd(), "stopped before the end");
    Check(steps == layout.LineTotal() && layout.LinesDone() == layout.LineTotal(), "lines left out");
    Check(sheets == layout.Sheets(), "sheet count");
    return 0;
}
