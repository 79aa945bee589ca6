#include "core/files/replace.h"

#include "core/files/file_checks.h"
#include "core/files/output_file.h"
#include "core/files/work_file.h"

#include <cerrno>
#include <vector>

namespace soramit {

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
    // Without knowing both files the work file could be the open file itself.
    if (int err = fs.Stat(openFileName, &open); err != 0) {
        return FileError::FromErrno(err, openFileName, "を調べられません");
    }
    if (int err = fs.Stat(workPath, &work); err != 0) return FileError::FromErrno(err, workPath, "を調べられません");
    if (SameFile(work, open)) {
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
    CloseReadOnly(fs, in);
    if (!result) result = out.Finish(mode);
    if (result) result = out.AbandonAfter(result);
    return result;
}

bool LinkUnsupported(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

// Keeps the current contents of `target` under `backup` without ever taking
// the file from its place, and replaces an older backup only once the new one
// is complete.
FileError KeepBackup(FileSystem& fs, const std::string& target, const std::string& backup) {
    const std::string staging = StagingPath(backup);
    FileInfo info;
    if (int err = fs.Stat(staging, &info); err != 0) return FileError::FromErrno(err, staging, "を調べられません");
    if (info.exists) {
        if (int err = fs.Remove(staging); err != 0) {
            return FileError::FromErrno(err, staging, "を削除できません");
        }
    }
    if (int err = fs.Link(target, staging); err != 0) {
        if (!LinkUnsupported(err)) return FileError::FromErrno(err, backup, "を作成できません");
        // The copy takes the file's permissions, so they must be known.
        FileInfo original;
        if (int serr = fs.Stat(target, &original); serr != 0) {
            return FileError::FromErrno(serr, target, "を調べられません");
        }
        if (FileError copyError = CopyFile(fs, target, staging, original.mode)) return copyError;
    }
    if (int err = fs.Rename(staging, backup); err != 0) {
        FileError error = FileError::FromErrno(err, backup, "を作成できません");
        if (int rerr = fs.Remove(staging); rerr != 0 && rerr != ENOENT) {
            return WithRemovalNote(std::move(error), staging, rerr);
        }
        return error;
    }
    // Renaming onto another link of the same file does nothing; do not leave
    // the staging name behind then.  The backup is in place either way and
    // the next backup removes a name left over, so this is best effort.
    if (fs.Stat(staging, &info) == 0 && info.exists) static_cast<void>(fs.Remove(staging));
    return {};
}

FileError Abort(FileSystem& fs, const std::string& workPath, FileError error) {
    if (int err = fs.Remove(workPath); err != 0 && err != ENOENT) {
        return WithRemovalNote(std::move(error), workPath, err);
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
        if (FileError err = KeepBackup(fs, target, BackupPath(target))) return Abort(fs, workPath, err);
    }
    if (int err = fs.Rename(workPath, target); err != 0) {
        return Abort(fs, workPath, FileError::FromErrno(err, openFileName, "を置き換えられません"));
    }
    // The rename is done; making the directory entry durable is best effort.
    static_cast<void>(fs.SyncDirectory(DirectoryOf(target)));
    return {};
}

}  // namespace soramit
