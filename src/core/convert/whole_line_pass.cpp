#include "core/convert/whole_line_pass.h"

#include "core/text/converters.h"
#include "core/text/line_buffer.h"

#include <string.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace soramit {

namespace {

// The reads that copy a line unconverted after it failed.
constexpr std::int64_t CopyChunk = 64 * 1024;
// The most bytes of whole lines converted at once: their output goes into
// the work file's buffer in one piece.
constexpr std::size_t LinesChunk = 16 * 1024;

class WholeLinePass {
public:
    WholeLinePass(OpenFile& file, WorkFile& work, LinePassPath path)
        : file_(file),
          reader_(file.Reader()),
          work_(work),
          converter_(reader_.DisplayCode()),
          blocks_(path == LinePassPath::Blocks) {}

    FileError Run(LineNumber firstLine);

private:
    // Each returns false when it failed, with the error in error_.
    bool Take(FilePosition at, const std::uint8_t* bytes, int n);
    // Converts the whole lines at pos that ConvertLines takes at once and
    // moves pos past them; false when it failed, with the error in error_.
    bool TakeLines(FilePosition& pos);
    bool Succeeded(FileError err) {
        error_ = std::move(err);
        return !error_;
    }
    FileError EndLine(FilePosition end);
    // Under UTF-8, the refusal of the line just converted when it cannot
    // become Shift-JIS whole.
    bool Utf8Convertible();
    FileError WriteUnconverted(FilePosition end);
    FileError ReadError(int err) const { return FileError::FromErrno(err, file_.OpenFileName(), "を読み込めません"); }

    OpenFile& file_;
    LineReader& reader_;
    WorkFile& work_;
    LineConverter converter_;
    bool converting_ = converter_.Code() != DisplayCode::Standard;
    // Whether runs of whole lines are converted at once (EUC and JIS)
    // between the lines that the state machine takes one by one.
    bool blocks_;
    // The line being converted: where it starts in the file and in the work
    // file.
    bool inLine_ = false;
    FilePosition lineStart_;
    std::int64_t outStart_ = 0;
    // The number of the line being converted, for the UTF-8 refusal (the
    // lines converted many at once, under EUC and JIS, are not counted).
    std::int32_t line_ = 1;
    FileError error_;
};

FileError WholeLinePass::Run(LineNumber firstLine) {
    const DisplayCode code = converter_.Code();
    // The pieces are taken from the reader's buffer as the file holds them
    // and converted straight into the work file's buffer, line by line.
    reader_.SetDisplayCode(DisplayCode::Standard);
    FilePosition pos = reader_.LineStart(firstLine);
    line_ = std::max(firstLine.Value(), 1);
    FileError err;
    blocks_ = blocks_ && (code == DisplayCode::Euc || code == DisplayCode::Jis);
    for (;;) {
        if (blocks_ && converting_ && !inLine_ && !TakeLines(pos)) {
            err = std::move(error_);
            break;
        }
        const std::uint8_t* bytes = nullptr;
        const int n = reader_.RawLineAt(pos, &bytes);
        if (n == 0) break;
        if (!Take(pos, bytes, n)) {
            err = std::move(error_);
            break;
        }
        pos = pos + n;
    }
    if (!err && reader_.LastReadError() != 0) err = ReadError(reader_.LastReadError());
    // A last line of exactly ReadSize bytes without a line end ends with the
    // file.
    if (!err && inLine_) {
        err = EndLine(pos);
        if (!err && !Utf8Convertible()) err = std::move(error_);
    }
    if (converting_) reader_.SetDisplayCode(code);
    return err;
}

// One piece of a line, bytes[0, n) at `at` in the file.
bool WholeLinePass::Take(FilePosition at, const std::uint8_t* bytes, int n) {
    std::uint8_t* out = work_.Reserve(static_cast<std::size_t>(LineConverter::MaxPieceOutput(n)), &error_);
    if (out == nullptr) return false;
    if (!converting_) {
        std::memcpy(out, bytes, static_cast<std::size_t>(n));
        work_.Commit(static_cast<std::size_t>(n));
        return true;
    }
    if (!inLine_) {
        inLine_ = true;
        lineStart_ = at;
        outStart_ = work_.Size();
        converter_.Reset();
    }
    const int m = converter_.Piece(bytes, n, out);
    if (m < 0) return Succeeded(WriteUnconverted(at + n));
    work_.Commit(static_cast<std::size_t>(m));
    if (!Utf8Convertible()) return false;
    // A piece shorter than ReadSize ends at the line end or the file's end.
    if (n < ReadSize || bytes[n - 1] == reader_.LineEnd()) {
        inLine_ = false;
        // Only a machine that holds something at the line end has more to
        // write (or to read after the line).
        if (converter_.HoldsAtLineEnd() && !Succeeded(EndLine(at + n))) return false;
        if (!Utf8Convertible()) return false;
        ++line_;
    }
    return true;
}

bool WholeLinePass::TakeLines(FilePosition& pos) {
    for (;;) {
        const std::uint8_t* bytes = nullptr;
        const std::size_t m = reader_.RawBytesAt(pos, LinesChunk, &bytes);
        if (reader_.LastReadError() != 0) return Succeeded(ReadError(reader_.LastReadError()));
        // Up to the last line end: the line cut by the chunk's end comes
        // whole with the next chunk, or one by one when it is longer.
        const void* last = m == 0 ? nullptr : memrchr(bytes, reader_.LineEnd(), m);
        if (last == nullptr) return true;
        const auto whole = static_cast<std::size_t>(static_cast<const std::uint8_t*>(last) - bytes) + 1;
        std::uint8_t* out = work_.Reserve(whole, &error_);
        if (out == nullptr) return false;
        int written = 0;
        const int done =
            ConvertLines(converter_.Code(), reader_.LineEnd(), bytes, static_cast<int>(whole), out, &written);
        work_.Commit(static_cast<std::size_t>(written));
        pos = pos + done;
        if (static_cast<std::size_t>(done) < whole) return true;
    }
}

bool WholeLinePass::Utf8Convertible() {
    if (converter_.Code() != DisplayCode::Utf8) return true;
    if (converter_.WithoutForm() > 0) {
        error_ = FileError::Message(Utf8RefusalText(line_, converter_.FirstWithoutForm()));
    } else if (converter_.InvalidBytes() > 0) {
        error_ = FileError::Message(Utf8RefusalText(line_, 0));
    }
    return !error_;
}

// The line has ended just before `end`.
FileError WholeLinePass::EndLine(FilePosition end) {
    inLine_ = false;
    std::uint8_t after[BytesAfterLine] = {};
    std::size_t got = 0;
    if (converter_.NeedsBytesAfter()) {
        if (int err = reader_.ReadAt(end, after, sizeof after, &got); err != 0) return ReadError(err);
    }
    std::uint8_t held[LineConverter::MaxEndOutput];
    const int n = converter_.End(after, static_cast<int>(got), held);
    if (n == 0) return {};
    return work_.Write(held, static_cast<std::size_t>(n));
}

// The line failed to convert in the piece that ends before `end`: what was
// written of it goes, and the line so far is written as the file holds it.
// Its other pieces, and all lines after it, follow unconverted.
FileError WholeLinePass::WriteUnconverted(FilePosition end) {
    converting_ = false;
    inLine_ = false;
    reader_.SwitchDisplayCodeOff();
    if (FileError err = work_.TruncateTo(outStart_)) return err;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(CopyChunk, end - lineStart_)));
    for (FilePosition from = lineStart_; from < end;) {
        const std::size_t want = static_cast<std::size_t>(std::min(CopyChunk, end - from));
        std::size_t got = 0;
        if (int err = reader_.ReadAt(from, chunk.data(), want, &got); err != 0) return ReadError(err);
        // The file is shorter than it was a moment ago.
        if (got < want) return ReadError(EIO);
        if (FileError err = work_.Write(chunk.data(), got)) return err;
        from = from + static_cast<std::int64_t>(got);
    }
    return {};
}

// The UTF-8 bytes of c.
std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

}  // namespace

std::string Utf8RefusalText(std::int32_t line, char32_t c) {
    const std::string where = std::to_string(line) + "行目";
    if (c == 0) return where + "にUTF-8の文字でないバイトがあるため、日本語変換できません。";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    return where + "の「" + Utf8Of(c) + "」(" + code + ")はシフトJISにないため、日本語変換できません。";
}

FileError RunWholeLinePass(OpenFile& file, LineNumber firstLine, WorkFile& work, LinePassPath path) {
    WholeLinePass pass(file, work, path);
    return pass.Run(firstLine);
}

}  // namespace soramit
