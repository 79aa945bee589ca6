#include "core/convert/rewrite.h"

#include "core/convert/whole_line_pass.h"

#include <algorithm>
#include <cerrno>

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

FileError RunRewritePass(OpenFile& file, LineNumber firstLine, LineTransform& transform, WorkFile& work) {
    if (transform.WritesConvertedLines()) return RunWholeLinePass(file, firstLine, work);
    WorkFileSink sink(work);
    FileError result;
    const int readError =
        ForEachLine(file.Reader(), std::max(firstLine, LineNumber(1)), file.EndOfFile(), [&](const LineView& line) {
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
    if (FileError err = work.Finish(original.mode)) return work.AbandonAfter(err);
    return {};
}

}  // namespace soramit
