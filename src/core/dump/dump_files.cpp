#include "core/dump/dump_files.h"

#include "core/files/file_checks.h"
#include "core/text/hex.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace soramit {

namespace {

// Source bytes read and formatted at a time: a whole number of 512-byte
// blocks, so that every piece but the last ends on a block end (and so on a
// line end of every layout).
constexpr std::size_t Piece = 256 * 1024;
constexpr std::size_t ExtendedBlockSize = 512;

inline char* PutLineEnd(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// Lines of 32 bytes; the last line of the piece ends after its n-th byte.
// A block ends on a multiple of 32 bytes unless it is the file's last, so
// lines need not know where the blocks are.
char* PutBinaryLines(char* out, const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        // Unrolled: a loop this small runs at a speed that depends on where
        // the linker happens to place it.
#pragma GCC unroll 32
        for (std::size_t j = 0; j < 32; ++j) out = PutHexPair(out, p[i + j]);
        out = PutLineEnd(out);
    }
    if (i < n) {
        for (; i < n; ++i) out = PutHexPair(out, p[i]);
        out = PutLineEnd(out);
    }
    return out;
}

std::size_t BinaryBound(std::size_t n) { return 2 * n + 2 * (n / 32 + 1); }

// One block of the extended binary file.  Every block starts a line and
// starts with no last byte; a repeat token covers at most 15 repeats; a
// line is ended after more than 64 characters, but never inside a run.
char* PutExtendedBlock(char* out, const std::uint8_t* p, std::size_t n) {
    const char* lineStart = out;
    int last = -1;  // no last byte yet
    int count = 0;  // repeats of the last byte not yet written
    for (std::size_t i = 0; i < n; ++i) {
        const int c = p[i];
        if (c != last) {
            if (count != 0) {
                out[0] = '-';
                out[1] = HexDigit(static_cast<unsigned>(count));
                out += 2;
                count = 0;
            }
            out = PutHexPair(out, static_cast<std::uint8_t>(c));
        } else if (++count == 16) {
            // A sixteenth repeat: the run so far is written, this byte starts anew.
            out[0] = '-';
            out[1] = 'F';
            out = PutHexPair(out + 2, static_cast<std::uint8_t>(c));
            count = 0;
        }
        if (i + 1 == n) {
            if (count != 0) {
                out[0] = '-';
                out[1] = HexDigit(static_cast<unsigned>(count));
                out += 2;
            }
            return PutLineEnd(out);
        }
        last = c;
        if (count == 0 && out - lineStart > 64) {
            out = PutLineEnd(out);
            lineStart = out;
            last = -1;
        }
    }
    return out;
}

// Tokens take at most two characters a byte (a run's "-N" is paid for by
// its silent repeats), plus one line end for every 32 bytes and the block's.
std::size_t ExtendedBound(std::size_t n) {
    const std::size_t blocks = n / ExtendedBlockSize + 1;
    return 2 * n + 2 * (n / 32) + blocks * 8;
}

char* PutExtendedBlocks(char* out, const std::uint8_t* p, std::size_t n) {
    for (std::size_t i = 0; i < n; i += ExtendedBlockSize) {
        out = PutExtendedBlock(out, p + i, std::min(ExtendedBlockSize, n - i));
    }
    return out;
}

}  // namespace

const char* DumpFileExtension(DumpFileKind kind) {
    switch (kind) {
        case DumpFileKind::Dump: return "DMP";
        case DumpFileKind::Binary: return "B";
        case DumpFileKind::Extended: return "K";
    }
    return "DMP";
}

std::string DefaultOutputName(const std::string& name, const std::string& extension) {
    const auto dot = name.find('.');
    if (dot == std::string::npos) return name + "." + extension;
    return name.substr(0, dot + 1) + extension;
}

bool IsSourceName(FileSystem& fs, const std::string& typed, const std::string& source) {
    if (UpperCaseName(typed) == UpperCaseName(source)) return true;
    // Another spelling of the same file ("./a.log", a link) is the source too.
    return SameFile(fs, typed, source);
}

OutputNameCheck CheckOutputName(FileSystem& fs, const std::string& typed, const std::string& source) {
    if (typed.empty()) return OutputNameCheck::Empty;
    if (IsSourceName(fs, typed, source)) return OutputNameCheck::SameAsSource;
    FileInfo info;
    // A name that cannot be looked up is treated as free; creating it then
    // reports what is wrong.
    if (fs.Stat(typed, &info) != 0 || !info.exists) return OutputNameCheck::Free;
    return info.isDirectory ? OutputNameCheck::IsDirectory : OutputNameCheck::Exists;
}

std::string OutputNamePrompt(DumpFileKind kind, const std::string& sourceName) {
    switch (kind) {
        case DumpFileKind::Dump:
            return "「" + sourceName + "」をバイナリ表示保存します！ファイル名を入力してください。";
        case DumpFileKind::Binary:
            return "「" + sourceName + "」からﾊﾞｲﾅﾘ表示ﾌｧｲﾙを生成します！ファイル名を入力してください。";
        case DumpFileKind::Extended:
            return "「" + sourceName + "」から拡張ﾊﾞｲﾅﾘﾌｧｲﾙを生成します！ファイル名を入力してください。";
    }
    return {};
}

std::string RestoreNamePrompt(const std::string& openFileName) {
    return "「" + openFileName + "」を復元します！ファイル名を入力してください。";
}

std::string OverwriteQuestion(const std::string& typed) {
    return "「" + UpperCaseName(typed) + "」ﾌｧｲﾙは既に存在します。\r\n上書きしますか？";
}

std::string CreatedText(const std::string& typed) { return UpperCaseName(typed) + "を生成しました。"; }

std::string BinaryBlockText(const std::uint8_t* block, int n) {
    std::string text(BinaryBound(static_cast<std::size_t>(n)), '\0');
    char* end = PutBinaryLines(text.data(), block, static_cast<std::size_t>(n));
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

std::string ExtendedBlockText(const std::uint8_t* block, int n) {
    std::string text(ExtendedBound(static_cast<std::size_t>(n)), '\0');
    char* end = PutExtendedBlock(text.data(), block, static_cast<std::size_t>(n));
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

FileError WriteDumpText(FileSystem& fs, const DumpSource& source, DumpFileKind kind, int bytesPerLine,
                        const ByteSink& sink) {
    if (source.size <= 0) return {};
    Handle h = -1;
    if (FileError err = OpenDumpFile(fs, source.name, &h, nullptr)) return err;

    std::size_t bound = 0;
    switch (kind) {
        case DumpFileKind::Dump: bound = DumpTextBound(Piece, bytesPerLine); break;
        case DumpFileKind::Binary: bound = BinaryBound(Piece); break;
        case DumpFileKind::Extended: bound = ExtendedBound(Piece); break;
    }
    // Left uninitialised: only what the formatters write is handed on.
    std::unique_ptr<std::uint8_t[]> in(new std::uint8_t[Piece]);
    std::unique_ptr<char[]> out(new char[bound]);

    FileError result;
    for (std::int64_t offset = 0; offset < source.size;) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(Piece, source.size - offset));
        std::size_t got = 0;
        if (int err = ReadFully(fs, h, offset, in.get(), want, &got); err != 0) {
            result = FileError::FromErrno(err, source.name, "を読み込めません");
            break;
        }
        if (got < want) {
            result = FileError::Message("「" + source.name + "」を読み込めません: ファイルが短くなっています");
            break;
        }
        const bool endsFile = offset + static_cast<std::int64_t>(want) == source.size;
        char* end = out.get();
        switch (kind) {
            case DumpFileKind::Dump: end = FormatDumpLines(end, in.get(), want, offset, bytesPerLine, endsFile); break;
            case DumpFileKind::Binary: end = PutBinaryLines(end, in.get(), want); break;
            case DumpFileKind::Extended: end = PutExtendedBlocks(end, in.get(), want); break;
        }
        if (FileError err = sink(out.get(), static_cast<std::size_t>(end - out.get()))) {
            result = err;
            break;
        }
        offset += static_cast<std::int64_t>(want);
    }
    CloseReadOnly(fs, h);
    return result;
}

FileError WriteDumpFile(FileSystem& fs, const DumpSource& source, DumpFileKind kind, int bytesPerLine,
                        const std::string& target) {
    if (IsSourceName(fs, target, source.name)) return FileError::Message(SameNameText);
    OutputFile out(fs, target);
    if (FileError err = out.Create()) return err;
    const ByteSink sink = [&out](const char* bytes, std::size_t n) { return out.Write(bytes, n); };
    if (FileError err = WriteDumpText(fs, source, kind, bytesPerLine, sink)) return err;
    return out.Commit();
}

}  // namespace soramit
