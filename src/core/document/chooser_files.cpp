/*
 * Checks names against the file system, creates and copies files, and builds the Japanese texts
 * that go with a choice. A typed name passes from CheckTypedName to CheckFileName, which for a
 * dump also tries the file through CheckOpenable. SaveCopy writes through an OutputFile and uses
 * NamedAs to put the user's form of the name into an error. The functions share no state, and a
 * handle opened here does not outlive the call.
 */
#include "core/document/chooser_files.h"

#include "core/document/open_file.h"
#include "core/files/file_checks.h"
#include "core/files/output_file.h"
#include "core/text/ascii.h"
#include "core/text/number_text.h"

#include <cerrno>
#include <vector>

namespace soramit {

namespace {

// Pieces of the copy: large enough that a big log takes few calls.
constexpr std::size_t CopyPiece = 1u << 20;

}  // namespace

std::string SelectionDetails(const std::string& name, std::int64_t size, std::time_t mtime) {
    return "　" + UpperCaseName(name) + "(" + FormatThousands(size) + "ﾊﾞｲﾄ)<" + FormatStamp(mtime) + ">を選択";
}

std::string NoSuchFileText(const std::string& typed) { return "「" + UpperCaseName(typed) + "」ﾌｧｲﾙはありません。"; }

std::string AlreadyExistsText(const std::string& typed) {
    return "「" + UpperCaseName(typed) + "」ﾌｧｲﾙは既に存在します。";
}

// Replaces the first quoted occurrence only; a text without it comes back unchanged. Searching
// with the brackets keeps a short name from matching inside a longer one: given "a", the text
// 「data」 is left alone.
FileError NamedAs(FileError error, const std::string& given, const std::string& shown) {
    const std::string quoted = "「" + given + "」";
    if (const auto at = error.text.find(quoted); at != std::string::npos) {
        error.text.replace(at, quoted.size(), "「" + shown + "」");
    }
    return error;
}

FileError CreateEmptyFile(FileSystem& fs, const std::string& name) {
    Handle h = -1;
    // The removal further down relies on CreateNew failing for a name that already exists; with
    // another mode it could delete a user's file.
    if (int err = fs.Open(name, OpenMode::CreateNew, &h); err != 0) {
        return FileError::FromErrno(err, name, "を作成できません");
    }
    // Created private; a new file of the user's gets the usual permissions.
    int err = fs.SetPermissions(h, NewFileMode());
    // Close runs whatever SetPermissions returned, but its error counts only when there was none
    // before.
    if (const int closed = fs.Close(h); err == 0) err = closed;
    if (err != 0) {
        // Nothing but the empty file just made is removed.
        static_cast<void>(fs.Remove(name));
        return FileError::FromErrno(err, name, "を作成できません");
    }
    return {};
}

FileError CheckOpenable(FileSystem& fs, const std::string& name) {
    Handle h = -1;
    FileInfo info;
    if (FileError err = OpenRegularFile(fs, name, &h, &info)) return err;
    // The shared lock is only a test and is not kept: the answer holds for this moment, and a
    // later open has to take its own lock.
    FileError err = TakeLock(fs, h, LockMode::Shared, name);
    CloseReadOnly(fs, h);
    return err;
}

SaveCopyResult SaveCopy(FileSystem& fs, const std::string& source, const std::string& target,
                        const std::string& shown) {
    SaveCopyResult result;
    FileInfo targetInfo;
    if (int err = fs.Stat(target, &targetInfo); err != 0) {
        result.error = FileError::FromErrno(err, shown, "を調べられません");
        return result;
    }
    Handle in = -1;
    // Opening also fills result.source, so the caller has the source's details even when the copy
    // fails later.
    if (FileError err = OpenRegularFile(fs, source, &in, &result.source)) {
        result.error = std::move(err);
        return result;
    }
    // Compares what the file system reports, not the names, and comes before the OutputFile is
    // created, so a file is not copied onto itself. The result then has sameFile set and no error.
    if (SameFile(result.source, targetInfo)) {
        CloseReadOnly(fs, in);
        result.sameFile = true;
        return result;
    }
    OutputFile out(fs, target);
    FileError error = out.Create();
    std::vector<char> piece(CopyPiece);
    std::int64_t offset = 0;
    // With full reads, a source of 2,500,000 bytes is read at offsets 0, 1,048,576 and 2,097,152,
    // the last giving 402,848 bytes; the next read gives 0 and ends the loop. A failed Create
    // skips the loop, and a failed Write ends it.
    while (!error) {
        std::size_t got = 0;
        if (int err = ReadFully(fs, in, offset, piece.data(), piece.size(), &got); err != 0) {
            error = FileError::FromErrno(err, source, "を読み込めません");
            break;
        }
        if (got == 0) break;
        error = out.Write(piece.data(), got);
        offset += static_cast<std::int64_t>(got);
    }
    CloseReadOnly(fs, in);
    if (!error) error = out.Commit();
    // An InUse error keeps its text. NamedAs touches only a text that quotes target, so an error
    // about source passes through as it is.
    if (error && error.kind != FileError::Kind::InUse && !shown.empty() && shown != target) {
        error = NamedAs(std::move(error), target, shown);
    }
    result.error = std::move(error);
    return result;
}

NameCheck CheckTypedName(FileSystem& fs, const std::string& typed, NameUse use) {
    // An empty name or one with an asterisk gets the default NameCheck without a look at the file
    // system.
    if (typed.empty() || typed.find('*') != std::string::npos) return {};
    return CheckFileName(fs, typed, use);
}

NameCheck CheckFileName(FileSystem& fs, const std::string& name, NameUse use) {
    FileInfo info;
    if (int err = fs.Stat(name, &info); err != 0) {
        return {NameVerdict::Refused, FileError::FromErrno(err, name, "を調べられません")};
    }
    // A missing file is not a Stat error; it shows in info.exists. An existing file is thus Usable
    // for Open, Exists for Create and AskFirst for Copy, and only Dump goes on to the checks
    // below.
    switch (use) {
        case NameUse::Open: return {info.exists ? NameVerdict::Usable : NameVerdict::Missing, {}};
        case NameUse::Create: return {info.exists ? NameVerdict::Exists : NameVerdict::Usable, {}};
        case NameUse::Copy: return {info.exists ? NameVerdict::AskFirst : NameVerdict::Usable, {}};
        case NameUse::Dump: break;
    }
    if (!info.exists) return {NameVerdict::Missing, {}};
    // An empty regular file is reported without being opened or locked. Anything else that exists,
    // a directory included, goes on to CheckOpenable.
    if (info.isRegular && info.size == 0) return {NameVerdict::Empty, {}};
    if (FileError err = CheckOpenable(fs, name)) return {NameVerdict::Refused, std::move(err)};
    return {NameVerdict::Usable, {}};
}

}  // namespace soramit
