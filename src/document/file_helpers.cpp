/*
 * Changes the open file by way of a second, complete one. ReplaceLineRange writes the new contents
 * to a work file beside it, after CheckWorkFile has ruled out names that cannot serve, and
 * ReplaceWithBackup keeps the old contents and renames the work file into place. The open file is
 * only read along the way, so a failure before that last rename leaves it unchanged. Failures
 * travel as a FileError, which tests true when something went wrong. The probe functions work on
 * the lock of the same OpenFile.
 */
#include "document/file_helpers.h"

#include "document/output_file.h"
#include "document/work_file.h"

#include <cerrno>
#include <vector>

namespace soramit {

std::string InUseText(const std::string& openFileName, ReportMode mode) {
    return "「" + openFileName + "」は、他のアプリケーションで使用中のため" +
           (mode == ReportMode::Update ? "更新できません。" : "参照できません。");
}

// The mode matters only for Kind::InUse; for other kinds the error's own text is shown as it
// stands, whatever the mode.
void FileInUseReport(Prompter& prompter, const std::string& openFileName, ReportMode mode,
                     const FileError& error) {
    if (error.kind == FileError::Kind::InUse) {
        prompter.Message(InUseText(openFileName, mode), Icon::Exclamation, Buttons::Ok);
    } else {
        prompter.Message(error.text, Icon::None, Buttons::Ok);
    }
}

FileError ProbeExclusive(OpenFile& file) {
    return file.OpenHandle(LockMode::Exclusive, false);
}

// After the report there are three cases: no file is open and nothing is left to do, the handle is
// gone (negative) and the file must be opened again, or the handle is still held and only its lock
// goes back to shared.
void RecoverFromProbe(OpenFile& file, Prompter& prompter, const FileError& error) {
    FileInUseReport(prompter, file.OpenFileName, ReportMode::Update, error);
    if (file.OpenFileNumber == 0) return;
    if (file.RawHandle() < 0) {
        // The probe lost the file altogether; open it again for viewing,
        // without insisting on the shared lock.
        file.OpenHandle(LockMode::Shared, false);
    } else {
        file.Files().Lock(file.RawHandle(), LockMode::Shared);
    }
}

void EndExclusive(OpenFile& file) {
    if (file.RawHandle() >= 0) file.Files().Lock(file.RawHandle(), LockMode::Shared);
}

// Only the first dot of the name counts, so "A.LOG.1" gives "A.bak" just as "A.LOG" does. "A.bak"
// would give itself and becomes "A.bak.bak". Dots in the directory part play no role, and a path
// without a slash gives a bare name.
std::string BackupPath(const std::string& path) {
    const std::string dir = path.find('/') == std::string::npos ? std::string() : DirectoryOf(path);
    const std::string name = NameOf(path);
    const auto dot = name.find('.');
    std::string backup = dot == std::string::npos ? name + ".bak" : name.substr(0, dot + 1) + "bak";
    if (backup == name) backup = name + ".bak";
    return dir.empty() ? backup : JoinPath(dir, backup);
}

std::string WorkFilePath(FileSystem& fs, const std::string& openFileName, const std::string& name) {
    return JoinPath(DirectoryOf(fs.RealPath(openFileName)), name);
}

FileError CheckWorkFile(FileSystem& fs, const std::string& openFileName, const std::string& workPath) {
    FileInfo open;
    FileInfo work;
    fs.Stat(openFileName, &open);
    fs.Stat(workPath, &work);
    // Device and inode are compared, not names, so another spelling of the path or a hard link to
    // the same file is caught as well. Writing such a work file would destroy the very contents
    // being copied.
    if (work.exists && open.exists && work.device == open.device && work.inode == open.inode) {
        return FileError::Message("「" + openFileName + "」は作業ファイル「" + NameOf(workPath) +
                                  "」と同じ名前のため書き換えられません。別の名前にしてから実行してください。");
    }
    if (work.exists && work.isDirectory) {
        return FileError::Message("作業ファイル「" + workPath + "」と同じ名前のディレクトリがあるため実行できません。");
    }
    const std::string dir = DirectoryOf(workPath);
    if (!fs.DirectoryWritable(dir)) {
        return FileError::Message("ディレクトリ「" + dir + "」に書き込めないため、「" + openFileName +
                                  "」を書き換えられません。");
    }
    return {};
}

namespace {

// Copies the file `from` into a new file `to` and forces it to the disk.
FileError CopyFile(FileSystem& fs, const std::string& from, const std::string& to, unsigned mode) {
    Handle in = -1;
    if (int err = fs.Open(from, OpenMode::Read, &in); err != 0) {
        return FileError::FromErrno(err, from, "を開けません");
    }
    WorkFile out(fs, to);
    FileError result = out.Create();
    std::vector<std::uint8_t> piece(CopyChunk);
    std::int64_t offset = 0;
    // The first failure stays in result and ends the loop, so the input handle is closed on
    // success and failure alike before the copy is either finished or abandoned. A read of zero
    // bytes marks the end of the input.
    while (!result) {
        std::size_t got = 0;
        if (int err = ReadFully(fs, in, offset, piece.data(), piece.size(), &got); err != 0) {
            result = FileError::FromErrno(err, from, "を読み込めません");
            break;
        }
        if (got == 0) break;
        result = out.Write(piece.data(), got);
        offset += static_cast<std::int64_t>(got);
    }
    fs.Close(in);
    if (!result) result = out.Finish(mode);
    if (result) out.Abandon();
    return result;
}

// These errors say that a hard link cannot be made here, for instance across file systems (EXDEV)
// or past the link limit (EMLINK), so a copy is worth trying. Other errors end the backup.
bool LinkUnsupported(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

// Keeps the current contents of `target` under `backup` without ever taking
// the file from its place, and replaces an older backup only once the new one
// is complete.
FileError KeepBackup(FileSystem& fs, const std::string& target, const std::string& backup) {
    const std::string staging = StagingPath(backup);
    FileInfo info;
    fs.Stat(staging, &info);
    // Link fails when its new name already exists, so a staging file left from an earlier run has
    // to go first.
    if (info.exists) {
        if (int err = fs.Remove(staging); err != 0) {
            return FileError::FromErrno(err, staging, "を削除できません");
        }
    }
    if (int err = fs.Link(target, staging); err != 0) {
        if (!LinkUnsupported(err)) return FileError::FromErrno(err, backup, "を作成できません");
        FileInfo original;
        fs.Stat(target, &original);
        if (FileError copyError = CopyFile(fs, target, staging, original.mode)) return copyError;
    }
    if (int err = fs.Rename(staging, backup); err != 0) {
        fs.Remove(staging);
        return FileError::FromErrno(err, backup, "を作成できません");
    }
    // Renaming onto another link of the same file does nothing; do not leave
    // the staging name behind then.
    fs.Stat(staging, &info);
    if (info.exists) fs.Remove(staging);
    return {};
}

// A work file that is already gone (ENOENT) counts as removed. If the removal fails otherwise,
// that is added to the text and the first error is still the one returned.
FileError Abort(FileSystem& fs, const std::string& workPath, FileError error) {
    if (int err = fs.Remove(workPath); err != 0 && err != ENOENT) {
        error.text += "\n（作業ファイル「" + workPath + "」を削除できませんでした: " + ErrorText(err) + "）";
    }
    return error;
}

}  // namespace

FileError ReplaceWithBackup(FileSystem& fs, const std::string& openFileName, const std::string& workPath,
                            bool noBackup) {
    // A symbolic link keeps pointing at the log: the file it names is the one
    // replaced.
    const std::string target = fs.RealPath(openFileName);
    if (!noBackup) {
        // The backup comes first because the rename below takes the old contents' name away. It is
        // named after the resolved target, so it lies beside the real file and not beside a
        // symbolic link to it.
        if (FileError err = KeepBackup(fs, target, BackupPath(target))) return Abort(fs, workPath, err);
    }
    // The rename gives the target's name to the new file. A backup made as a hard link keeps
    // pointing at the old one, so the old contents survive without having been copied.
    if (int err = fs.Rename(workPath, target); err != 0) {
        return Abort(fs, workPath, FileError::FromErrno(err, openFileName, "を置き換えられません"));
    }
    // The rename is done; making the directory entry durable is best effort.
    fs.SyncDirectory(DirectoryOf(target));
    return {};
}

FileError ReplaceLineRange(OpenFile& file, std::int32_t first, std::int32_t last, RangeMode mode,
                           const std::string& text, bool noBackup) {
    if (file.OpenFileNumber == 0) return FileError::Message("ファイルが開かれていません。");
    // Since first must be at least 1 and last no smaller, a file with a LineCount of 0 is refused
    // for every range.
    if (first < 1 || last < first || last > file.LineCount) {
        return FileError::Message("行番号の範囲が正しくありません（1～" + std::to_string(file.LineCount) + "）。");
    }
    FileSystem& fs = file.Files();
    const std::string workPath = WorkFilePath(fs, file.OpenFileName, LineRangeWorkName);
    if (FileError err = CheckWorkFile(fs, file.OpenFileName, workPath)) return err;

    FileInfo original;
    // The renamed work file brings its own permissions along, so the original's mode is read here
    // and handed to Finish at the end.
    if (int err = fs.StatHandle(file.RawHandle(), &original); err != 0) {
        return FileError::FromErrno(err, file.OpenFileName, "を読み込めません");
    }

    WorkFile work(fs, workPath);
    if (FileError err = work.Create()) return err;

    std::vector<std::uint8_t> piece(CopyChunk);
    // The bytes before the range.
    std::int64_t remaining = static_cast<std::int64_t>(file.LineStartOffset(first)) - 1;
    std::int64_t pos = 1;
    // Offsets count from 1: if line first starts at offset 70001, the 70000 bytes before it are
    // copied in pieces of 32000, 32000 and 6000. For the first line of the file nothing remains
    // and the loop is skipped.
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
    // The text goes in byte for byte and no line end is added, so the caller must supply one.
    // Empty text has the same effect as RangeMode::Delete.
    if (mode == RangeMode::ReplaceWithText && !text.empty()) {
        if (FileError err = work.Write(text.data(), text.size())) return err;
    }
    // Everything after the range, to the real end of the file.
    pos = file.LineStartOffset(last + 1);
    // A piece that is not filled marks the end of the file. When the rest is an exact multiple of
    // CopyChunk, one more read returns zero bytes and ends the loop.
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
