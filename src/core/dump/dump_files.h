// The files that the binary display writes from the file it shows:
//
//   dump file ("DMP")            the dump text of the whole file;
//   binary display file ("B")    every byte as two hex digits, 32 a line;
//   extended binary file ("K")   the same digits, runs of equal bytes
//                                written as the byte and "-N" (N more).
//
// Each writer produces its text block by block into a large buffer and
// hands it to a ByteSink, so the same code writes a file or standard
// output.  A file is written beside its name and takes the name only when
// it is complete (OutputFile): a failure leaves no partial file and an
// earlier file of the name as it was.
//
// The name checks, default names and texts of the commands live here too,
// so that the window only asks its questions and calls these.
#pragma once

#include "core/dump/dump_format.h"
#include "core/files/file_error.h"
#include "core/files/file_system.h"
#include "core/files/output_file.h"
#include "core/text/ascii.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace soramit {

// Takes the next piece of a writer's text; an error stops the writer.
using ByteSink = std::function<FileError(const char* bytes, std::size_t n)>;

enum class DumpFileKind { Dump, Binary, Extended };

// "DMP", "B" or "K".
const char* DumpFileExtension(DumpFileKind kind);

// ---- names -------------------------------------------------------------

// The full name up to and including its first "." (the directory part
// counts) followed by extension; the name, ".", extension when it has no ".".
std::string DefaultOutputName(const std::string& name, const std::string& extension);
// Whether typed names the source: the same name in upper case, or (both
// existing) the same file under another name.
bool IsSourceName(FileSystem& fs, const std::string& typed, const std::string& source);

enum class OutputNameCheck {
    Empty,         // nothing typed (or cancelled): the command ends
    SameAsSource,  // refuse with SameNameText, stop icon
    IsDirectory,   // refuse with DirectoryText(typed)
    Exists,        // ask OverwriteQuestion(typed) (restoration does not ask)
    Free,          // write
};
OutputNameCheck CheckOutputName(FileSystem& fs, const std::string& typed, const std::string& source);

// ---- texts of the commands -----------------------------------------------

inline constexpr const char* OutputNameTitle = "ファイル名";
inline constexpr const char* RestoreNameTitle = "復元ファイル名";
inline constexpr const char* SameNameText = "元ファイルと同名のファイル名は使用できません。";
// An empty file has no binary display.
inline constexpr const char* EmptyFileText = "ファイルサイズが０のため表示できません。";
// The input box prompt of "ﾌｧｲﾙに保存" (Dump), "ﾊﾞｲﾅﾘ表示ﾌｧｲﾙ生成" (Binary)
// and "拡張ﾊﾞｲﾅﾘﾌｧｲﾙ生成" (Extended), naming the file shown.
std::string OutputNamePrompt(DumpFileKind kind, const std::string& sourceName);
std::string RestoreNamePrompt(const std::string& openFileName);
// "「NAME」ﾌｧｲﾙは既に存在します。" CR LF "上書きしますか？", the name in upper case.
std::string OverwriteQuestion(const std::string& typed);
// The name in upper case followed by "を生成しました。".
std::string CreatedText(const std::string& typed);

// ---- the texts, from bytes in memory -----------------------------------

// A block of the binary display file: n bytes (1 … 256) as pairs, CR LF
// after every 32nd and after the last.
std::string BinaryBlockText(const std::uint8_t* block, int n);
// A 512-byte block of the extended binary file (n bytes, 1 … 512).
std::string ExtendedBlockText(const std::uint8_t* block, int n);

// ---- writing -----------------------------------------------------------

// The whole text of kind for source (its size as taken at load) to sink,
// the dump with bytesPerLine (16 or 32).  The source is read in large
// pieces; a file that has become shorter is a read failure.
FileError WriteDumpText(FileSystem& fs, const DumpSource& source, DumpFileKind kind, int bytesPerLine,
                        const ByteSink& sink);

// Writes kind's file of source to target: complete, or not at all.  Refuses
// a target that is the source itself.
FileError WriteDumpFile(FileSystem& fs, const DumpSource& source, DumpFileKind kind, int bytesPerLine,
                        const std::string& target);

}  // namespace soramit
