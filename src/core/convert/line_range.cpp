#include "core/convert/line_range.h"

#include "core/files/file_checks.h"
#include "core/files/replace.h"
#include "core/files/work_file.h"

#include <algorithm>
#include <vector>

namespace soramit {

namespace {

FileError ReadFailure(const std::string& name, int err) { return FileError::FromErrno(err, name, "を読み込めません"); }

// The pieces read, CopyChunk bytes each, gathered for the work file, which
// takes a batch this large straight through without copying it into its own
// buffer.
class PieceBatch {
public:
    static constexpr std::size_t Pieces = 9;  // 288,000 bytes

    explicit PieceBatch(WorkFile& work) : work_(work), bytes_(CopyChunk * Pieces) {}

    // Room for one more piece: the batch is written out when it is full.
    FileError MakeRoom() {
        if (used_ + CopyChunk <= bytes_.size()) return {};
        return Flush();
    }
    std::uint8_t* Free() { return bytes_.data() + used_; }
    void Add(std::size_t got) { used_ += got; }
    FileError Flush() {
        if (used_ == 0) return {};
        const std::size_t n = used_;
        used_ = 0;
        return work_.Write(bytes_.data(), n);
    }

private:
    WorkFile& work_;
    std::vector<std::uint8_t> bytes_;
    std::size_t used_ = 0;
};

// Copies the bytes before position `end` into work.
FileError CopyBefore(LineSource& lines, const std::string& name, FilePosition end, WorkFile& work) {
    PieceBatch batch(work);
    std::int64_t remaining = end - FilePosition(1);
    FilePosition pos(1);
    while (remaining > 0) {
        if (FileError err = batch.MakeRoom()) return err;
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, CopyChunk));
        std::size_t got = 0;
        if (int err = lines.ReadAt(pos, batch.Free(), want, &got); err != 0) return ReadFailure(name, err);
        if (got == 0) break;
        batch.Add(got);
        pos += static_cast<std::int64_t>(got);
        remaining -= static_cast<std::int64_t>(got);
    }
    return batch.Flush();
}

// Copies everything from `from` to the real end of the file into work.
FileError CopyFrom(LineSource& lines, const std::string& name, FilePosition from, WorkFile& work) {
    PieceBatch batch(work);
    FilePosition pos = from;
    for (;;) {
        if (FileError err = batch.MakeRoom()) return err;
        std::size_t got = 0;
        if (int err = lines.ReadAt(pos, batch.Free(), CopyChunk, &got); err != 0) return ReadFailure(name, err);
        batch.Add(got);
        if (got < CopyChunk) return batch.Flush();
        pos += static_cast<std::int64_t>(got);
    }
}

// The file with the bytes from `cut` up to `resume` left out and text in
// their place, into work.
FileError WriteReplaced(OpenFile& file, FilePosition cut, FilePosition resume, const std::string& text,
                        WorkFile& work) {
    const std::string& name = file.OpenFileName();
    // The bytes before the range.
    if (FileError err = CopyBefore(file, name, cut, work)) return err;
    if (!text.empty()) {
        if (FileError err = work.Write(text.data(), text.size())) return err;
    }
    // Everything after the range, to the real end of the file.
    return CopyFrom(file, name, resume, work);
}

// The checks, the work file and the replacement around WriteReplaced.
FileError RewriteRange(OpenFile& file, FilePosition cut, FilePosition resume, const std::string& text, bool noBackup,
                       const std::function<void()>& beforeReplace) {
    FileSystem& fs = file.Files();
    const std::string& name = file.OpenFileName();
    if (FileError err = CheckRewritable(fs, name)) return err;

    FileInfo original;
    if (int err = fs.StatHandle(file.RawHandle(), &original); err != 0) {
        return FileError::FromErrno(err, name, "を読み込めません");
    }
    // The handle may have been opened anew since the index was built (the
    // exclusive probe does that): it must still be the file indexed.
    if (!Unchanged(file.OpenedInfo(), original)) return FileError::Message("「" + name + "」" + ChangedSinceRead);

    WorkFile work(fs, WorkFileBeside(fs, name));
    if (FileError err = work.Create()) return err;
    if (FileError err = WriteReplaced(file, cut, resume, text, work)) return work.AbandonAfter(err);
    if (FileError err = work.FinishAs(file.RawHandle(), original)) return work.AbandonAfter(err);
    return ReplaceWithBackup(
        fs, {name, work.Path(), original, noBackup, beforeReplace, [&file] { return file.CheckWriters(); }});
}

FileError RangeRefusal(std::int32_t last) {
    return FileError::Message("行番号の範囲が正しくありません（1～" + std::to_string(last) + "）。");
}

}  // namespace

FileError ReplaceLineRange(OpenFile& file, LineNumber first, LineNumber last, RangeMode mode, const std::string& text,
                           bool noBackup, const std::function<void()>& beforeReplace) {
    if (!file.IsOpen()) return FileError::Message("ファイルが開かれていません。");
    if (first < LineNumber(1) || last < first || last.Value() > file.LineCount()) {
        return RangeRefusal(file.LineCount());
    }
    const std::string none;
    return RewriteRange(file, file.LineStart(first), file.LineStart(last + 1),
                        mode == RangeMode::ReplaceWithText ? text : none, noBackup, beforeReplace);
}

FileError InsertBeforeLine(OpenFile& file, LineNumber at, const std::string& text, bool noBackup,
                           const std::function<void()>& beforeReplace) {
    if (!file.IsOpen()) return FileError::Message("ファイルが開かれていません。");
    if (at < LineNumber(1) || at.Value() > file.LineCount() + 1) return RangeRefusal(file.LineCount() + 1);
    const FilePosition where = file.LineStart(at);
    return RewriteRange(file, where, where, text, noBackup, beforeReplace);
}

}  // namespace soramit
