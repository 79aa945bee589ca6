#include "core/convert/line_range.h"

#include "core/files/replace.h"
#include "core/files/work_file.h"

#include <algorithm>
#include <vector>

namespace soramit {

FileError ReplaceLineRange(OpenFile& file, std::int32_t first, std::int32_t last, RangeMode mode,
                           const std::string& text, bool noBackup) {
    if (file.OpenFileNumber == 0) return FileError::Message("ファイルが開かれていません。");
    if (first < 1 || last < first || last > file.LineCount) {
        return FileError::Message("行番号の範囲が正しくありません（1～" + std::to_string(file.LineCount) + "）。");
    }
    FileSystem& fs = file.Files();
    const std::string workPath = WorkFilePath(fs, file.OpenFileName, LineRangeWorkName);
    if (FileError err = CheckWorkFile(fs, file.OpenFileName, workPath)) return err;

    FileInfo original;
    if (int err = fs.StatHandle(file.RawHandle(), &original); err != 0) {
        return FileError::FromErrno(err, file.OpenFileName, "を読み込めません");
    }

    WorkFile work(fs, workPath);
    if (FileError err = work.Create()) return err;

    std::vector<std::uint8_t> piece(CopyChunk);
    // The bytes before the range.
    std::int64_t remaining = static_cast<std::int64_t>(file.LineStartOffset(first)) - 1;
    std::int64_t pos = 1;
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(remaining, CopyChunk));
        std::size_t got = 0;
        if (int err = file.ReadAt(pos, piece.data(), want, &got); err != 0) {
            return FileError::FromErrno(err, file.OpenFileName, "を読み込めません");
        }
        if (got == 0) break;
        if (FileError err = work.Write(piece.data(), got)) return err;
        pos += static_cast<std::int64_t>(got);
        remaining -= static_cast<std::int64_t>(got);
    }
    if (mode == RangeMode::ReplaceWithText && !text.empty()) {
        if (FileError err = work.Write(text.data(), text.size())) return err;
    }
    // Everything after the range, to the real end of the file.
    pos = file.LineStartOffset(last + 1);
    for (;;) {
        std::size_t got = 0;
        if (int err = file.ReadAt(pos, piece.data(), piece.size(), &got); err != 0) {
            return FileError::FromErrno(err, file.OpenFileName, "を読み込めません");
        }
        if (got > 0) {
            if (FileError err = work.Write(piece.data(), got)) return err;
        }
        if (got < piece.size()) break;
        pos += static_cast<std::int64_t>(got);
    }
    if (FileError err = work.Finish(original.mode)) return err;
    return ReplaceWithBackup(fs, file.OpenFileName, workPath, noBackup);
}

}  // namespace soramit
