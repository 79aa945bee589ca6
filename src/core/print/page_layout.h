// The pages of a print: header lines, line numbers, cuts and page breaks.
//
// A print is laid out line by line: each step takes the next line of the
// range from the open file and gives the rows it puts on paper — the header
// when the line opens a page, then the line itself — each marked with
// whether it starts a new sheet.  Nothing but the current line is held, so a
// print of any length runs in the same memory.
#pragma once

#include "core/document/line_source.h"
#include "core/files/positions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace soramit {

// "ﾍﾟｰｼﾞ" in Shift-JIS, the last word of a header line.
inline constexpr const char* PageWordSjis = "\xCD\xDF\xB0\xBC\xDE";
// The bytes of a line that forces a page break.
inline constexpr const char* PageBreakKey = "<NP>";

struct PrintLayoutOptions {
    bool lineNumbers = false;  // "0007:" before each line; the <NP> rule off
    bool header = false;       // a header line at the top of each page
    // The header's text H (the file name and/or the date), as HeaderText
    // makes it.
    std::string headerText;
    bool pageBreaks = false;  // a line starting with "<NP>" ends the page
    int linesPerPage = 66;    // N, rows that fit on a sheet (at least 2)
    int columns = 80;         // C, characters that fit on a row
    // The lines printed; the end is lowered to the last line.
    LineNumber from{1};
    LineNumber to{INT32_MAX};
};

// The name a header shows for a file: its absolute name, with "." and ".."
// resolved, in ASCII capitals (other bytes kept).  A name that has no
// absolute form is shown as it is given, in capitals.
std::string HeaderName(const std::string& path);

// H: the name, then the date as " yyyy-mm-dd" (either may be empty).
std::string HeaderText(const std::string& upperCaseName, int year, int month, int day, bool withName, bool withDate);

// Characters of a header text as the printer counts them: a file name is
// UTF-8 here, so each UTF-8 sequence counts one, and a Shift-JIS pair of the
// rest counts one too.
int HeaderCharacters(const std::string& headerText);

// The blanks before the header text: C − (10 + characters of H), none when
// that is not positive.
int HeaderLead(const std::string& headerText, int columns);

// The header line of a page: the lead's blanks, H, " :", a blank and the page
// number, "ﾍﾟｰｼﾞ".
std::string HeaderLine(const std::string& headerText, int columns, int page);

// "0007:" — at least four digits with leading zeros, then a colon.
std::string PrintLineNumber(LineNumber n);

// The line without its own line end: a trailing CR LF, LF or CR.
std::size_t TextLength(const std::uint8_t* bytes, std::size_t length);

// The most bytes of a line, taken in whole characters from its start, that
// fit in `columns` bytes: a double-byte character that would straddle the
// edge is left out whole.
std::size_t CutToColumns(const std::uint8_t* bytes, std::size_t length, int columns);

// The lines around the view's top line t that a range can be chosen from,
// as two scroll bars whose value v stands for line v + offset: the start
// bar takes 0 … startMax, the end bar endMin … endMax.  By default the
// range is the page shown: from t over rowsPerPage lines.
struct PrintRangeWindow {
    std::int32_t offset = 1;  // base = max(1, t − span)
    std::int32_t startMax = 0;
    std::int32_t startValue = 0;
    std::int32_t endMin = 0;
    std::int32_t endMax = 0;
    std::int32_t endValue = 0;
};

inline constexpr std::int32_t PrintRangeSpan = 1024;

PrintRangeWindow SetUpPrintRange(LineNumber topLine, int rowsPerPage, std::int32_t lineCount,
                                 std::int32_t span = PrintRangeSpan);

// One printed row.
struct PrintRow {
    bool newSheet = false;  // the row starts a new sheet (never the first row)
    bool header = false;    // a header line, its page number in `page`
    int page = 1;           // the page number the row belongs to
    std::string text;       // the row's bytes (Shift-JIS, the header's name as given)
};

class PageLayout {
public:
    PageLayout(LineSource& lines, PrintLayoutOptions options);

    // The lines the layout prints: from the start of the range to its end
    // lowered to the last line (none when the range is empty).
    LineNumber First() const { return first_; }
    LineNumber Last() const { return last_; }
    std::int32_t LineTotal() const { return last_ < first_ ? 0 : last_ - first_ + 1; }
    std::int32_t LinesDone() const { return next_ - first_; }
    bool AtEnd() const { return next_ > last_ || readError_ != 0; }
    // The line the next step lays out.
    LineNumber Next() const { return next_; }

    // Lays out the next line: `rows` receives the rows it prints, in order
    // (none for a line that forces a page break).  False when there is no
    // line left, or the line could not be read (ReadError then tells why).
    bool Step(std::vector<PrintRow>& rows);
    // The errno of a failed read (EIO when the file ended early), else 0.
    int ReadError() const { return readError_; }
    // Rows on paper so far, headers included; sheets begun so far.
    std::int64_t RowsPrinted() const { return rowsPrinted_; }
    int Sheets() const { return sheets_; }

private:
    void Emit(std::vector<PrintRow>& rows, PrintRow row);

    LineSource& lines_;
    PrintLayoutOptions options_;
    int textLines_;  // P = N − 1: text lines a page beside its header line
    LineNumber first_;
    LineNumber last_;
    LineNumber next_;
    int page_ = 1;
    int lineInPage_ = 1;
    int rowsOnSheet_ = 0;
    bool breakPending_ = false;
    int sheets_ = 0;
    std::int64_t rowsPrinted_ = 0;
    int readError_ = 0;
};

}  // namespace soramit
