#include "core/convert/whole_line_pass.h"

#include "core/text/converters.h"
#include "core/text/line_buffer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace soramit {

namespace {

// The reads that copy a line unconverted after it failed.
constexpr std::int64_t CopyChunk = 64 * 1024;

class WholeLinePass {
public:
    WholeLinePass(OpenFile& file, WorkFile& work)
        : file_(file), reader_(file.Reader()), work_(work), converter_(reader_.DisplayCode()) {}

    FileError Run(LineNumber firstLine);

private:
    FileError Take(FilePosition at, const LineView& piece);
    FileError EndLine(FilePosition end);
    FileError WriteUnconverted(FilePosition end);
    FileError Write(const std::uint8_t* bytes, int n) {
        return n > 0 ? work_.Write(bytes, static_cast<std::size_t>(n)) : FileError{};
    }
    FileError ReadError(int err) const { return FileError::FromErrno(err, file_.OpenFileName(), "を読み込めません"); }

    OpenFile& file_;
    LineReader& reader_;
    WorkFile& work_;
    LineConverter converter_;
    bool converting_ = converter_.Code() != DisplayCode::Standard;
    // The line being converted: where it starts in the file and in the work
    // file.
    bool inLine_ = false;
    FilePosition lineStart_;
    std::int64_t outStart_ = 0;
    std::array<std::uint8_t, LineConverter::MaxPieceOutput(ReadSize)> out_{};
};

FileError WholeLinePass::Run(LineNumber firstLine) {
    const DisplayCode code = converter_.Code();
    // The reader delivers the pieces as the file holds them; they are
    // converted here, line by line.
    reader_.SetDisplayCode(DisplayCode::Standard);
    FilePosition pos(1);
    for (LineNumber n(1); n < firstLine; ++n) {
        const FilePosition next = reader_.NextLineStart(pos);
        if (next == pos) break;
        pos = next;
    }
    FileError err;
    for (;;) {
        reader_.Seek(pos);
        if (!reader_.ReadLine()) break;
        const LineView piece = reader_.Line();
        if ((err = Take(pos, piece))) break;
        pos = pos + piece.length;
    }
    if (!err && reader_.LastReadError() != 0) err = ReadError(reader_.LastReadError());
    // A last line of exactly ReadSize bytes without a line end ends with the
    // file.
    if (!err && inLine_) err = EndLine(pos);
    if (converting_) reader_.SetDisplayCode(code);
    return err;
}

// One piece of a line, `at` its position in the file.
FileError WholeLinePass::Take(FilePosition at, const LineView& piece) {
    const std::uint8_t* bytes = piece.data();
    const int n = piece.length;
    if (!converting_) return Write(bytes, n);
    if (!inLine_) {
        inLine_ = true;
        lineStart_ = at;
        outStart_ = work_.Size();
        converter_.Reset();
    }
    const int m = converter_.Piece(bytes, n, out_.data());
    if (m < 0) return WriteUnconverted(at + n);
    if (FileError err = Write(out_.data(), m)) return err;
    // A piece shorter than ReadSize ends at the line end or the file's end.
    if (n < ReadSize || bytes[n - 1] == reader_.LineEnd()) return EndLine(at + n);
    return {};
}

// The line has ended just before `end`.
FileError WholeLinePass::EndLine(FilePosition end) {
    inLine_ = false;
    std::uint8_t after[BytesAfterLine] = {};
    std::size_t got = 0;
    if (converter_.NeedsBytesAfter()) {
        if (int err = reader_.ReadAt(end, after, sizeof after, &got); err != 0) return ReadError(err);
    }
    return Write(out_.data(), converter_.End(after, static_cast<int>(got), out_.data()));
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
        if (FileError err = Write(chunk.data(), static_cast<int>(got))) return err;
        from = from + static_cast<std::int64_t>(got);
    }
    return {};
}

}  // namespace

FileError RunWholeLinePass(OpenFile& file, LineNumber firstLine, WorkFile& work) {
    WholeLinePass pass(file, work);
    return pass.Run(firstLine);
}

}  // namespace soramit
