#include "convert/rewrite.h"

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

FileError RunRewritePass(OpenFile& file, std::int32_t firstLine, LineTransform& transform, WorkFile& work) {
    const std::int32_t savedTop = file.TopLine;
    WorkFileSink sink(work);
    FileError result;
    if (firstLine < 1) firstLine = 1;
    if (firstLine <= file.LineCount) {
        std::int32_t n = firstLine;
        std::int64_t pos = file.LineStartOffset(n);
        // Moves (n, pos) to the start of the next line.
        auto advance = [&] {
            if (n + 1 <= file.LineCount + 1) {
                pos = file.LineStartOffset(n + 1);
            } else {
                pos = file.NextLineStart(pos);
            }
            ++n;
        };
        for (;;) {
            // Every line of a file within the index limit is indexed; past the
            // limit the lines are found as they are read.
            if (n > file.LineCount && file.LineCount < MaxLines) break;
            file.Seek(pos);
            file.ReadLine();
            if (file.TopLine == -1) break;
            if (file.LastReadError() != 0) {
                result = FileError::FromErrno(file.LastReadError(), file.OpenFileName, "を読み込めません");
                break;
            }
            sink.NewLine();
            const int skip = transform.Transform(LineView{file.LineBuffer, file.LineLength}, sink, &result);
            if (result) break;
            for (int i = 0; i <= skip; ++i) advance();
        }
        if (!result && file.LastReadError() != 0) {
            result = FileError::FromErrno(file.LastReadError(), file.OpenFileName, "を読み込めません");
        }
    }
    file.TopLine = savedTop;
    return result;
}

FileError WriteRewrite(OpenFile& file, std::int32_t firstLine, LineTransform& transform,
                       const std::string& workPath) {
    FileInfo original;
    if (int err = file.Files().StatHandle(file.RawHandle(), &original); err != 0) {
        return FileError::FromErrno(err, file.OpenFileName, "を読み込めません");
    }
    WorkFile work(file.Files(), workPath);
    if (FileError err = work.Create()) return err;
    if (FileError err = RunRewritePass(file, firstLine, transform, work)) return err;
    return work.Finish(original.mode);
}

}  // namespace soramit
