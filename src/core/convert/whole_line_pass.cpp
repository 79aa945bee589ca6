#include "core/convert/whole_line_pass.h"

#include "core/text/converters.h"
#include "core/text/line_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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
    // Each returns false when it failed, with the error in error_.
    bool Take(FilePosition at, const std::uint8_t* bytes, int n);
    bool Succeeded(FileError err) {
        error_ = std::move(err);
        return !error_;
    }
    FileError EndLine(FilePosition end);
    FileError WriteUnconverted(FilePosition end);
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
    FileError error_;
};

FileError WholeLinePass::Run(LineNumber firstLine) {
    const DisplayCode code = converter_.Code();
    // The pieces are taken from the reader's buffer as the file holds them
    // and converted straight into the work file's buffer, line by line.
    reader_.SetDisplayCode(DisplayCode::Standard);
    FilePosition pos = reader_.LineStart(firstLine);
    FileError err;
    for (;;) {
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
    if (!err && inLine_) err = EndLine(pos);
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
    // A piece shorter than ReadSize ends at the line end or the file's end.
    if (n < ReadSize || bytes[n - 1] == reader_.LineEnd()) {
        inLine_ = false;
        // Only a machine that holds something at the line end has more to
        // write (or to read after the line).
        if (converter_.HoldsAtLineEnd()) return Succeeded(EndLine(at + n));
    }
    return true;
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

}  // namespace

FileError RunWholeLinePass(OpenFile& file, LineNumber firstLine, WorkFile& work) {
    WholeLinePass pass(file, work);
    return pass.Run(firstLine);
}

}  // namespace soramit
