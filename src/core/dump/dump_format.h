// The hexadecimal dump text of a file: an address, the bytes as hex digit
// groups, and the bytes again as Shift-JIS characters, 16 or 32 bytes a
// line, file read in 256-byte blocks.
//
// The formatting functions work on bytes in memory; PageText reads the
// blocks of one page from the file (and nothing else) just before it
// formats them.  The whole-file text is written block by block by the dump
// file writer (dump/dump_files.h).
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace soramit {

inline constexpr int DumpBlockSize = 256;
// Block counts and page numbers are 16-bit signed: 32,767 blocks of 256
// bytes are the most a dump can show.
inline constexpr std::int32_t MaxDumpBlocks = 32767;
inline constexpr std::int64_t MaxDumpSize = std::int64_t{MaxDumpBlocks} * DumpBlockSize;  // 8,388,352

// The two layout options of the binary display, kept for the whole run.
struct DumpLayout {
    int bytesPerLine = 16;   // 16 or 32
    int bytesPerPage = 256;  // 256 (one block a page) or 512 (two)
};

// ⌈size / 256⌉, or -1 when that is above MaxDumpBlocks.
std::int32_t BlockCount(std::int64_t size);
// The block count for 256 bytes a page, ⌈blockCount / 2⌉ for 512.
std::int32_t PageCount(std::int32_t blockCount, int bytesPerPage);
// Bytes present in block b (1-based) of a file of size bytes: 256 for every
// block but the last, 1 … 256 for the last, 0 beyond it.
int BlockBytes(std::int64_t size, std::int32_t b);

// Two uppercase hex digits, "0A" for 0x0A.
std::string HexPair(std::uint8_t byte);

// The character column for bytes from … to (0-based, inclusive) of block:
// each byte one column, a Shift-JIS double-byte character (lead byte
// 0x81–0x9F or 0xE0–0xEA with a second byte 0x40–0xFC, both inside the
// range) two, "." for everything that is not shown.
std::string CharColumn(const std::uint8_t* block, int from, int to);

// The text of block b when it is not the file's last: 256 bytes, every line
// ended by CR LF.
std::string BlockText(const std::uint8_t* block, std::int32_t b, int bytesPerLine);
// The text of block b when it is the file's last, holding present bytes
// (1 … 256): its last line padded so that the character column stays
// aligned, and no CR LF after it.
std::string LastBlockText(const std::uint8_t* block, int present, std::int32_t b, int bytesPerLine);

// ---- the formatter underneath, for writers that fill a large buffer ----

// The most bytes FormatDumpLines writes for n bytes (slack included).
std::size_t DumpTextBound(std::size_t n, int bytesPerLine);
// Writes the dump lines of bytes[0, n) found at file offset `offset` (a
// multiple of bytesPerLine) to out and returns the end of what was written.
// Without endsFile n must be a multiple of bytesPerLine and every line gets
// its CR LF; with endsFile the final line is the file's last one (padded,
// no CR LF).  out must have room for DumpTextBound(n, bytesPerLine).
char* FormatDumpLines(char* out, const std::uint8_t* bytes, std::size_t n, std::int64_t offset, int bytesPerLine,
                      bool endsFile);

// ---- the file being shown --------------------------------------------

// The file that the binary display shows, with the size taken once when
// the window opens.
struct DumpSource {
    std::string name;
    std::int64_t size = 0;
    std::int32_t blockCount = 0;
};

// Opens name for reading under a shared lock, as every read of the dump
// does; another program's exclusive lock gives Kind::InUse.  Missing files,
// directories and other non-regular files are refused with their own texts.
FileError OpenDumpFile(FileSystem& fs, const std::string& name, Handle* handle, FileInfo* info);

// Takes the size of name and forms the block count.  An empty file is no
// error (size 0, no blocks: the caller refuses it with its own message); a
// file over MaxDumpSize is, as is one that cannot be opened.
FileError LoadDumpSource(FileSystem& fs, const std::string& name, DumpSource* source);

// The text of page p (1-based) under layout: block p for 256 bytes a page,
// blocks 2p − 1 and 2p for 512 (a block past the last adds nothing).  Reads
// only those blocks.  A file that has become shorter than source.size is a
// read failure.
FileError PageText(FileSystem& fs, const DumpSource& source, std::int32_t page, const DumpLayout& layout,
                   std::string* text);

}  // namespace soramit
