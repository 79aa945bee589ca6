#include "core/convert/rewrite.h"

#include "core/convert/line_end_runs.h"
#include "core/convert/whole_line_pass.h"

#include <string.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace soramit {

FileError WorkFileSink::Write(const std::uint8_t* bytes, std::size_t n) {
    if (!lineStarted_) {
        lastLineStart_ = file_.Size();
        lineStarted_ = true;
    }
    if (n == 0) return {};
    return file_.Write(bytes, n);
}

FileError WorkFileSink::TakeBackLast() {
    FileError err = file_.TruncateTo(lastLineStart_);
    lineStarted_ = false;
    return err;
}

namespace {

constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t LF = 0x0A;

// The most bytes of whole lines rewritten at once: with every line end
// doubled, their output still fits the work file's room in one piece.
constexpr std::size_t RunChunk = 16 * 1024;

// The length of bytes[0, m) up to and including its last line feed, 0 when
// it has none.
std::size_t WholeLines(const std::uint8_t* bytes, std::size_t m) {
    const void* last = m == 0 ? nullptr : memrchr(bytes, LF, m);
    return last == nullptr ? 0 : static_cast<std::size_t>(static_cast<const std::uint8_t*>(last) - bytes) + 1;
}

// Rewrites the whole lines from pos on, a chunk at a time, and moves pos
// past them; stops where a chunk holds no line feed (a long line's next
// piece, or the file's last line without one).  Lines end in line feeds.
template <LineEndRewrite Kind>
FileError RunsOfLines(LineReader& reader, FilePosition& pos, WorkFile& work) {
    for (;;) {
        const std::uint8_t* p = nullptr;
        const std::size_t m = reader.RawBytesAt(pos, RunChunk, &p);
        // A failed read ends the pass, which reports it.
        const std::size_t whole = reader.LastReadError() != 0 ? 0 : WholeLines(p, m);
        if (whole == 0) return {};
        FileError err;
        std::uint8_t* out = work.Reserve(2 * whole + 32, &err);
        if (out == nullptr) return err;
        if constexpr (Kind == LineEndRewrite::ToOne) {
            work.Commit(OneByteLineEnds(p, whole, out));
        } else {
            work.Commit(TwoByteLineEnds(p, whole, out));
        }
        pos = pos + static_cast<std::int64_t>(whole);
    }
}

// The line-end rewrites: each line as the file holds it, taken from the
// reader's buffer and written into the work file's with its end rewritten.
// Lines that end in line feeds go many at once (RunsOfLines) but for a
// long line's pieces, which go one by one up to its end.
template <LineEndRewrite Kind>
FileError RunLineEndPass(OpenFile& file, LineNumber firstLine, WorkFile& work, LinePassPath path) {
    LineReader& reader = file.Reader();
    FilePosition pos = reader.LineStart(firstLine);
    const bool runs = path == LinePassPath::Blocks && reader.LineEnd() == LF;
    bool inLongLine = false;
    for (;;) {
        if (runs && !inLongLine) {
            if (FileError err = RunsOfLines<Kind>(reader, pos, work)) return err;
            if (reader.LastReadError() != 0) break;
        }
        const std::uint8_t* p = nullptr;
        const int n = reader.RawLineAt(pos, &p);
        if (n == 0) break;
        inLongLine = p[n - 1] != reader.LineEnd();
        FileError err;
        std::uint8_t* out = work.Reserve(static_cast<std::size_t>(n) + 1, &err);
        if (out == nullptr) return err;
        std::memcpy(out, p, static_cast<std::size_t>(n));
        int m = n;
        if constexpr (Kind == LineEndRewrite::ToOne) {
            if (n >= 2 && p[n - 2] == CR && p[n - 1] == LF) {
                out[n - 2] = LF;
                m = n - 1;
            }
        } else {
            if (p[n - 1] == LF) {
                out[n - 1] = CR;
                out[n] = LF;
                m = n + 1;
            }
        }
        work.Commit(static_cast<std::size_t>(m));
        pos = pos + n;
    }
    if (reader.LastReadError() != 0) {
        return FileError::FromErrno(reader.LastReadError(), file.OpenFileName(), "を読み込めません");
    }
    return {};
}

}  // namespace

FileError RunRewritePass(OpenFile& file, LineNumber firstLine, LineTransform& transform, WorkFile& work,
                         LinePassPath path) {
    if (transform.WritesConvertedLines()) return RunWholeLinePass(file, firstLine, work, path);
    const LineNumber first = std::max(firstLine, LineNumber(1));
    if (file.Reader().DisplayCode() == DisplayCode::Standard) {
        switch (transform.LineEnds()) {
            case LineEndRewrite::ToOne: return RunLineEndPass<LineEndRewrite::ToOne>(file, first, work, path);
            case LineEndRewrite::ToTwo: return RunLineEndPass<LineEndRewrite::ToTwo>(file, first, work, path);
            case LineEndRewrite::None: break;
        }
    }
    WorkFileSink sink(work);
    FileError result;
    const int readError = ForEachLineOf(file.Reader(), first, file.EndOfFile(), [&](const LineView& line) {
        sink.NewLine();
        const int skip = transform.Transform(line, sink, &result);
        return result ? -1 : skip;
    });
    if (!result && readError != 0) {
        result = FileError::FromErrno(readError, file.OpenFileName(), "を読み込めません");
    }
    return result;
}

FileError WriteRewrite(OpenFile& file, LineNumber firstLine, LineTransform& transform, WorkFile& work, FileInfo* read) {
    FileInfo original;
    if (int err = file.Files().StatHandle(file.RawHandle(), &original); err != 0) {
        return FileError::FromErrno(err, file.OpenFileName(), "を読み込めません");
    }
    if (read != nullptr) *read = original;
    if (FileError err = work.Create()) return err;
    if (FileError err = RunRewritePass(file, firstLine, transform, work)) return work.AbandonAfter(err);
    if (FileError err = work.FinishAs(file.RawHandle(), original)) return work.AbandonAfter(err);
    return {};
}

}  // namespace soramit
