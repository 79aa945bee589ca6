// Dump formatting on random bytes, offsets and layouts: every line has the
// layout's width, its address is the offset's last six hex digits, its
// digits are the xxd-style (uppercase) hex of its bytes, and its character
// column shows printable bytes and whole double-byte characters, "." for
// the rest; the file's last line is padded so that the characters stay in
// their column.  Block and page texts must be made of the same lines.
#include "core/dump/dump_format.h"
#include "memory_file_system.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace soramit {
namespace {

using fuzz::MemoryFileSystem;

// Prints the reason and aborts, which libFuzzer takes for a crash, so that it keeps the input that
// led here.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "dump format fault: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

const char Digits[] = "0123456789ABCDEF";

// Bytes shown on their own: ASCII 20 to 7E, and A0 to DF, the range in which Shift_JIS keeps its
// half-width katakana. It shares no byte with Lead, so a lead byte without its trail byte falls
// through to ".".
bool Single(unsigned char b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xDF); }
bool Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEA); }
bool Trail(unsigned char b) { return b >= 0x40 && b <= 0xFC; }

// Gives exactly one output byte per input byte, which keeps the column as wide as the data. 82 A0
// 41 comes out unchanged, as one pair and "A". With n cut to 1 the 82 has no partner within reach
// and becomes ".", and the next call judges A0 by itself.
std::string Characters(const unsigned char* p, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (Lead(p[i]) && i + 1 < n && Trail(p[i + 1])) {
            out += static_cast<char>(p[i]);
            out += static_cast<char>(p[++i]);
        } else {
            out += Single(p[i]) ? static_cast<char>(p[i]) : '.';
        }
    }
    return out;
}

// One dump line: address, digits in groups of four bytes with a blank
// after each group and one more after each 16 bytes, padding up to the
// character column, the characters.
std::string Line(const unsigned char* p, std::size_t n, std::int64_t offset, int perLine) {
    std::string line;
    // Only the low 24 bits count, so addresses start again at 16 MiB: offset 0x1000010 is shown as
    // 000010.
    const auto a = static_cast<std::uint32_t>(offset) & 0xFFFFFFu;
    for (int shift = 20; shift >= 0; shift -= 4) line += Digits[(a >> shift) & 15];
    line += ' ';
    for (std::size_t i = 0; i < n; ++i) {
        line += Digits[p[i] >> 4];
        line += Digits[p[i] & 15];
        if (i % 4 == 3) line += ' ';
        if (i % 16 == 15) line += ' ';
    }
    // The 7 is six address digits and a blank. Four bytes take 9 columns (8 digits and a blank),
    // and each 16 bytes take one more: 7 + 36 + 1 = 44 for 16 bytes per line, 7 + 72 + 2 = 81 for
    // 32. A full line reaches this column by itself.
    const std::size_t column = 7 + static_cast<std::size_t>(perLine / 4 * 9 + perLine / 16);
    // Must come before the resize, which would otherwise cut surplus digits off without a word.
    Check(line.size() <= column, "the digits run into the character column");
    line.resize(column, ' ');
    return line + Characters(p, n);
}

// Joins the reference lines for bytes that start at offset. Empty input gives an empty text.
std::string Expected(const std::vector<unsigned char>& bytes, std::int64_t offset, int perLine, bool endsFile) {
    std::string text;
    const std::size_t per = static_cast<std::size_t>(perLine);
    for (std::size_t at = 0; at < bytes.size(); at += per) {
        const std::size_t n = std::min(per, bytes.size() - at);
        text += Line(bytes.data() + at, n, offset + static_cast<std::int64_t>(at), perLine);
        // With endsFile the last line gets no line end. 20 bytes at 16 per line make lines of 16
        // and 4 bytes: the first has 0 + 16 < 20 and always gets its CR LF, the second has 16 + 16
        // >= 20 and gets one only if more of the file follows.
        if (!endsFile || at + per < bytes.size()) text += "\r\n";
    }
    return text;
}

std::string Formatted(const std::vector<unsigned char>& bytes, std::int64_t offset, int perLine, bool endsFile) {
    // Exactly the room the bound promises, so that a write past it is caught.
    std::vector<char> out(DumpTextBound(bytes.size(), perLine));
    char* end = FormatDumpLines(out.data(), bytes.data(), bytes.size(), offset, perLine, endsFile);
    Check(end >= out.data() && end <= out.data() + out.size(), "the formatter overran its bound");
    // The two pointers select the string's range constructor, so the text ends where the formatter
    // stopped and not at the first zero byte.
    return {out.data(), end};
}

// Loads the bytes as a file, asks for one page and compares it with the reference lines for that
// page's part of the file.
void CheckPage(const std::vector<unsigned char>& bytes, FuzzedDataProvider& in) {
    MemoryFileSystem fs;
    fs.Put("LOG.TXT", std::string(bytes.begin(), bytes.end()));
    DumpSource source;
    if (LoadDumpSource(fs, "LOG.TXT", &source)) Fail("a small file cannot be loaded");
    Check(source.blockCount == BlockCount(source.size), "wrong block count");
    const DumpLayout layout{in.ConsumeBool() ? 16 : 32, in.ConsumeBool() ? 256 : 512};
    const std::int32_t pages = PageCount(source.blockCount, layout.bytesPerPage);
    // Pages count from 1, so -1, 0 and pages + 1 ask for pages that do not exist; these must give
    // an empty text and no error.
    const std::int32_t page = in.ConsumeIntegralInRange<std::int32_t>(-1, pages + 1);
    // Now and then the file loses its last byte after it was loaded, so that the size held in
    // source is one too large when the page is read.
    const bool shrunk = in.ConsumeIntegralInRange(0, 15) == 0 && !bytes.empty();
    if (shrunk) fs.Put("LOG.TXT", std::string(bytes.begin(), bytes.end() - 1));
    std::string text;
    const FileError err = PageText(fs, source, page, layout, &text);

    const std::size_t pageBytes = static_cast<std::size_t>(layout.bytesPerPage);
    // Page numbers outside the file end up with from == to, an empty range. For 600 bytes at 512
    // per page, page 2 covers 512 to 600, while pages 0 and 3 both give 600 to 600.
    const std::size_t from =
        page < 1 ? bytes.size() : std::min(bytes.size(), (static_cast<std::size_t>(page) - 1) * pageBytes);
    const std::size_t to = std::min(bytes.size(), from + pageBytes);
    // Only a page that reaches the old end needs the lost byte. Other pages must still read
    // correctly, so they go on to the checks below.
    if (shrunk && to == bytes.size() && from < to) {
        Check(static_cast<bool>(err), "a file grown shorter was not reported");
        return;
    }
    Check(!err, "a page could not be read");
    const std::vector<unsigned char> shown(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                           bytes.begin() + static_cast<std::ptrdiff_t>(to));
    Check(text == Expected(shown, static_cast<std::int64_t>(from), layout.bytesPerLine, to == bytes.size()),
          "wrong page text");
    Check(fs.OpenHandles() == 0, "a page read left the file open");
}

}  // namespace
}  // namespace soramit

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace soramit;
    // The order of the Consume calls fixes what each input byte means; changing it gives saved
    // inputs another meaning.
    FuzzedDataProvider in(data, size);
    const int perLine = in.ConsumeBool() ? 16 : 32;
    const bool endsFile = in.ConsumeBool();
    // A whole number of lines, up to 32 MiB at 16 bytes per line and 64 MiB at 32, far enough for
    // the six-digit address to wrap.
    const std::int64_t offset = std::int64_t{perLine} * in.ConsumeIntegralInRange<std::int64_t>(0, 1 << 21);
    const int from = in.ConsumeIntegralInRange(0, DumpBlockSize - 1);
    const int to = in.ConsumeIntegralInRange(-1, DumpBlockSize - 1);
    const bool page = in.ConsumeBool();
    std::vector<unsigned char> bytes = in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<std::size_t>(0, 3000));
    // A short line may occur only at the file's end, so other data is cut to whole lines: 50 bytes
    // at 16 per line become 48.
    if (!endsFile) bytes.resize(bytes.size() / static_cast<std::size_t>(perLine) * static_cast<std::size_t>(perLine));

    Check(Formatted(bytes, offset, perLine, endsFile) == Expected(bytes, offset, perLine, endsFile),
          "wrong dump lines");

    // A block's text is the same lines, with the block's own addresses.
    std::vector<unsigned char> block(bytes);
    block.resize(DumpBlockSize, 0);
    // Blocks count from 1. The offset is rounded down to the start of its block, since a block's
    // addresses follow from its number alone.
    const std::int32_t b = static_cast<std::int32_t>(offset / DumpBlockSize) + 1;
    const std::int64_t at = std::int64_t{DumpBlockSize} * (b - 1);
    Check(BlockText(block.data(), b, perLine) == Expected(block, at, perLine, false) + "", "wrong block text");
    // A last block holds at least one byte, so empty input is tested with one zero byte from the
    // padding.
    const int present = std::clamp<int>(static_cast<int>(bytes.size()), 1, DumpBlockSize);
    const std::vector<unsigned char> last(block.begin(), block.begin() + present);
    Check(LastBlockText(block.data(), present, b, perLine) == Expected(last, at, perLine, true),
          "wrong last block text");

    const int hi = std::max(from, to);
    // Both ends are included, and to < from must give an empty text. A double-byte character cut
    // by either end is no longer whole: a lead byte at the position to becomes ".".
    Check(CharColumn(block.data(), from, to) ==
              (to < from ? std::string() : Characters(block.data() + from, static_cast<std::size_t>(hi - from + 1))),
          "wrong character column");
    Check(HexPair(block[0]) == std::string{Digits[block[0] >> 4], Digits[block[0] & 15]}, "wrong hex pair");

    // Block arithmetic of a file of any size.
    const std::int64_t fileSize = in.ConsumeIntegralInRange<std::int64_t>(-1, MaxDumpSize + 600);
    const std::int32_t blocks = BlockCount(fileSize);
    // Rounds up, so a single byte already takes a block, and a size of exactly k blocks gives k.
    const std::int64_t want = fileSize <= 0 ? 0 : (fileSize + DumpBlockSize - 1) / DumpBlockSize;
    Check(blocks == (want > MaxDumpBlocks ? -1 : want), "wrong block count");
    if (blocks > 0) {
        // What is left after the full blocks before it; for a size that divides evenly this is a
        // whole block, not 0.
        Check(BlockBytes(fileSize, blocks) == fileSize - std::int64_t{DumpBlockSize} * (blocks - 1),
              "wrong last block size");
        Check(BlockBytes(fileSize, blocks + 1) == 0 && BlockBytes(fileSize, 0) == 0, "bytes outside the blocks");
        if (blocks > 1) Check(BlockBytes(fileSize, blocks - 1) == DumpBlockSize, "a block before the last is not full");
        // A 512-byte page takes two blocks, rounded up, so 3 blocks make 2 pages; a 256-byte page
        // takes one.
        Check(PageCount(blocks, 512) == (blocks + 1) / 2 && PageCount(blocks, 256) == blocks, "wrong page count");
    }
    if (page) CheckPage(bytes, in);
    return 0;
}
