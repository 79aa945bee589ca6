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
    // Lines are found one after the other exactly as the index finds them
    // (at most ReadSize bytes, cut at the line end), so the pass sees the
    // indexed lines and goes on past the index limit to the end of the file.
    std::int64_t pos = 1;
    for (std::int32_t n = 1; n < firstLine; ++n) {
        const std::int64_t next = file.NextLineStart(pos);
        if (next == pos) break;
        pos = next;
    }
    for (;;) {
        file.Seek(pos);
        file.ReadLine();
        if (file.TopLine == -1) break;
        const std::int64_t next = file.NextLineStart(pos);
        sink.NewLine();
        const int skip = transform.Transform(LineView{file.LineBuffer, file.LineLength}, sink, &result);
        if (result) break;
        pos = next;
        for (int i = 0; i < skip && pos <= file.OpenFileLength; ++i) pos = file.NextLineStart(pos);
    }
    if (!result && file.LastReadError() != 0) {
        result = FileError::FromErrno(file.LastReadError(), file.OpenFileName, "を読み込めません");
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
