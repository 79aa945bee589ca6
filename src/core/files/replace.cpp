#include "core/files/replace.h"

#include "core/files/cleanup_on_signal.h"
#include "core/files/file_checks.h"

#include <sys/stat.h>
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

Beside WorkFileBeside(FileSystem& fs, const std::string& openFileName) {
    return {fs.RealPath(openFileName), openFileName};
}

FileError CheckRewritable(FileSystem& fs, const std::string& openFileName) {
    const std::string target = fs.RealPath(openFileName);
    FileInfo info;
    if (int err = fs.Stat(target, &info); err != 0) return FileError::FromErrno(err, openFileName, "を調べられません");
    if (!info.exists) return FileError::Message("「" + openFileName + "」が見つかりません。");
    if ((info.mode & 0222) == 0 || !fs.FileWritable(target)) {
        return FileError::Message("「" + openFileName + "」は読み取り専用のため書き換えられません。");
    }
    const std::string dir = DirectoryOf(target);
    if (!fs.DirectoryWritable(dir)) {
        return FileError::Message("ディレクトリ「" + dir + "」に書き込めないため、「" + openFileName +
                                  "」を書き換えられません。");
    }
    return CheckKeepable(fs, info, openFileName);
}

FileError CheckKeepable(FileSystem& fs, const FileInfo& info, const std::string& openFileName) {
    if (!fs.MayKeepOwner(info.owner, info.group)) {
        if (info.owner != fs.UserId()) {
            return FileError::Message("「" + openFileName + "」は他のユーザーのファイルのため、所有者を変えずに" +
                                      "書き換えることができません。");
        }
        return FileError::Message("「" + openFileName + "」のグループに属していないため、グループを変えずに" +
                                  "書き換えることができません。");
    }
    if (info.links > 1) {
        return FileError::Message("「" + openFileName + "」には別の名前（ハードリンク）があるため、" +
                                  "書き換えると名前ごとに別のファイルに分かれます。書き換えませんでした。");
    }
    return {};
}

namespace {

// Copies the file `from` (described by `original`) into a new work file
// beside `backup`, with its owner, attributes and permissions, and forces it
// to the disk; *staging receives the work file's path.
FileError CopyFile(FileSystem& fs, const std::string& from, const std::string& backup, const FileInfo& original,
                   std::string* staging) {
    Handle in = -1;
    if (int err = fs.Open(from, OpenMode::Read, &in); err != 0) {
        return FileError::FromErrno(err, from, "を開けません");
    }
    WorkFile out(fs, Beside{backup, backup});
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
    if (!result) result = out.FinishAs(in, original);
    CloseReadOnly(fs, in);
    if (result) return out.AbandonAfter(result);
    *staging = out.Path();
    return {};
}

bool LinkUnsupported(int err) {
    return err == EPERM || err == EOPNOTSUPP || err == EXDEV || err == EMLINK || err == ENOSYS;
}

// Whether a hard link to `file` made in dir could be removed again.  In a
// sticky directory (such as /tmp) only the file's owner, the directory's
// owner and the administrator may remove a name, so a link to another
// user's file could stay behind when the backup fails; such a file is copied.
bool LinkRemovable(FileSystem& fs, const FileInfo& file, const std::string& dir) {
    FileInfo directory;
    if (fs.Stat(dir, &directory) != 0 || !directory.exists) return false;
    if ((directory.mode & S_ISVTX) == 0) return true;
    const std::uint32_t user = fs.UserId();
    return user == 0 || user == file.owner || user == directory.owner;
}

// Puts the current contents of target under a fresh work name beside backup
// (*staging): a hard link where possible, else a copy.
FileError StageBackup(FileSystem& fs, const std::string& target, const std::string& backup, std::string* staging) {
    FileInfo original;
    if (int err = fs.Stat(target, &original); err != 0) return FileError::FromErrno(err, target, "を調べられません");
    if (LinkRemovable(fs, original, DirectoryOf(backup))) {
        int err = EEXIST;
        for (int attempt = 0; attempt < WorkNameAttempts && err == EEXIST; ++attempt) {
            *staging = WorkPathBeside(backup, RandomWorkSuffix());
            err = fs.Link(target, *staging);
        }
        if (err == 0) return {};
        if (!LinkUnsupported(err)) return FileError::FromErrno(err, backup, "を作成できません");
    }
    // The copy takes the file's owner, attributes and permissions.
    return CopyFile(fs, target, backup, original, staging);
}

// Puts the staged backup in the place of an older one.  On failure the
// staged backup stays for TakeBack.
FileError PutBackup(FileSystem& fs, const std::string& staging, const std::string& backup) {
    if (int err = fs.Rename(staging, backup); err != 0) return FileError::FromErrno(err, backup, "を作成できません");
    // Renaming onto another link of the same file does nothing; do not leave
    // the staging name behind then.  The backup is in place either way, so
    // this is best effort.
    FileInfo info;
    if (fs.Stat(staging, &info) == 0 && info.exists) static_cast<void>(fs.Remove(staging));
    return {};
}

// Removes the files this replacement made (the work file, a staged backup)
// after `error`.
FileError Abort(FileSystem& fs, const std::string& workPath, const std::string& staging, FileError error) {
    for (const std::string* path : {&staging, &workPath}) {
        if (path->empty()) continue;
        if (int err = fs.Remove(*path); err != 0 && err != ENOENT)
            error = WithRemovalNote(std::move(error), *path, err);
    }
    return error;
}

bool ExchangeUnsupported(int err) { return err == ENOSYS || err == EINVAL || err == EOPNOTSUPP; }

// The old file kept under the work name could not go back: say where it is.
FileError WithOldFileNote(FileError error, const std::string& shown, const std::string& oldName, int err) {
    error.text +=
        "\n（「" + shown + "」は書き換えられました。元の内容は「" + oldName + "」にあります: " + ErrorText(err) + "）";
    return error;
}

// The work file takes the file's place.  Where the file system can swap two
// names, it does, and the old file keeps the work name until it is certain
// that it was the file read and that no writer opened it at the last
// moment; else it goes back, and the refusal is returned.  *oldName
// receives the name the old file still has (empty after a plain rename).
// On failure everything is cleaned up.
FileError PutInPlace(FileSystem& fs, const Replacement& r, const std::string& target, const std::string& staging,
                     const std::function<FileError()>& writers, std::string* oldName) {
    oldName->clear();
    int err = fs.Exchange(r.workPath, target);
    const bool exchanged = err == 0;
    if (ExchangeUnsupported(err)) err = fs.Rename(r.workPath, target);
    if (err != 0)
        return Abort(fs, r.workPath, staging, FileError::FromErrno(err, r.openFileName, "を置き換えられません"));
    if (!exchanged) return {};
    // A program that saved its own file under the name just before, or a
    // writer whose open came as the names were swapped, has the old file.
    FileInfo old;
    FileError refusal;
    if (int e = fs.Stat(r.workPath, &old); e != 0) {
        refusal = FileError::FromErrno(e, r.openFileName, "を調べられません");
    } else if (!SameFile(old, r.read)) {
        refusal = FileError::Message("「" + r.openFileName + "」" + ChangedSinceRead);
    } else {
        refusal = writers();
    }
    if (!refusal) {
        *oldName = r.workPath;
        return {};
    }
    if (int back = fs.Exchange(r.workPath, target); back != 0) {
        return WithOldFileNote(std::move(refusal), r.openFileName, r.workPath, back);
    }
    return Abort(fs, r.workPath, staging, std::move(refusal));
}

// After the file was replaced but its backup could not be put in place: the
// old file goes back in the file's place (by its work name, else as the
// staged backup), so that the file and the older backup are both as they
// were.
FileError TakeBack(FileSystem& fs, const std::string& staging, const std::string& oldName, const std::string& target,
                   const Replacement& r, FileError error) {
    if (!oldName.empty()) {
        if (int err = fs.Exchange(oldName, target); err != 0) {
            return WithOldFileNote(std::move(error), r.openFileName, oldName, err);
        }
        return Abort(fs, oldName, staging, std::move(error));
    }
    if (int err = fs.Rename(staging, target); err != 0) {
        return WithOldFileNote(std::move(error), r.openFileName, staging, err);
    }
    return error;
}

}  // namespace

FileError ReplaceWithBackup(FileSystem& fs, const Replacement& r) {
    // A symbolic link keeps pointing at the log: the file it names is the one
    // replaced.
    const std::string target = fs.RealPath(r.openFileName);
    const std::string backup = BackupPath(target);
    const auto writers = [&r] { return r.checkWriters ? r.checkWriters() : FileError{}; };
    if (FileError err = writers()) return Abort(fs, r.workPath, {}, err);
    // The old contents are staged beside the backup first; an older backup
    // is replaced only once the file has been.
    std::string staging;
    RemovedOnSignal stagedName;
    if (!r.noBackup) {
        if (FileError err = StageBackup(fs, target, backup, &staging)) return Abort(fs, r.workPath, {}, err);
        stagedName.Register(staging);
    }
    if (r.beforeReplace) r.beforeReplace();
    // A file changed meanwhile says so; one only opened by a writer gets the
    // in-use refusal.
    FileError last = CheckUnchanged(fs, target, r.read, r.openFileName);
    if (!last) last = writers();
    if (last) return Abort(fs, r.workPath, staging, last);
    {
        // Between the file's replacement and the backup's, the staged backup
        // (and the old file's work name) are what is left of the old
        // contents: no signal may remove them then.
        const SignalsHeld held;
        std::string oldName;
        if (FileError err = PutInPlace(fs, r, target, staging, writers, &oldName)) return err;
        if (!staging.empty()) {
            if (FileError err = PutBackup(fs, staging, backup)) {
                return TakeBack(fs, staging, oldName, target, r, std::move(err));
            }
        }
        // The old file is replaced for good; a name of it that stays would
        // only be one of ours.
        if (!oldName.empty()) static_cast<void>(fs.Remove(oldName));
    }
    // The rename is done; making the directory entry durable is best effort.
    static_cast<void>(fs.SyncDirectory(DirectoryOf(target)));
    return {};
}

}  // namespace soramit
