// The file operations of the file chooser and the texts it shows: the
// details line of a listed file, the refusals, the new empty file, the check
// that a file can be opened, the copy that "save as" makes, and the check of
// a typed name for what it is to be used for.
//
// Names are used exactly as the user typed them or as the folder listed
// them; messages show them in capitals.
#pragma once

#include "core/files/file_error.h"
#include "core/files/file_system.h"

#include <cstdint>
#include <ctime>
#include <string>

namespace soramit {

// "　NAME(1,234ﾊﾞｲﾄ)<yyyy/mm/dd hh:mm:ss>を選択": the listed file's name in
// capitals, its size with thousands separators and its date and time.
std::string SelectionDetails(const std::string& name, std::int64_t size, std::time_t mtime);

// "「NAME」ﾌｧｲﾙはありません。" and "「NAME」ﾌｧｲﾙは既に存在します。", the name in capitals.
std::string NoSuchFileText(const std::string& typed);
std::string AlreadyExistsText(const std::string& typed);
// The error with the file its text names as 「given」 named 「shown」
// instead, as the messages name a file the way the user sees it.
FileError NamedAs(FileError error, const std::string& given, const std::string& shown);

// The refusal of a copy onto the file it copies.
inline constexpr const char* SameFileText = "同名のファイル名は指定できません。";

// Creates name as a new empty file with the usual permissions (0666 less the
// umask).  Whatever holds the name by then — a file, a directory, a link,
// even one that appeared a moment ago — is left alone and the creation
// fails (EEXIST).
FileError CreateEmptyFile(FileSystem& fs, const std::string& name);

// Opens name as the viewer opens a file (a regular file, under a shared
// lock) and closes it again: Kind::InUse when another program holds it, the
// refusal or the system's reason otherwise.
FileError CheckOpenable(FileSystem& fs, const std::string& name);

struct SaveCopyResult {
    bool sameFile = false;  // source and target are one file: nothing was done
    FileError error;        // the copy failed: the target is as it was
    FileInfo source;        // the source as it was copied
};

// Copies source to target byte for byte.  Source and target are compared as
// files, so a link or another spelling of the source's path is refused
// (sameFile).  The copy is written completely under a work name beside the
// target and only then renamed to it, so a failure leaves no partial
// target and an earlier file of the name as it was.  Messages name the
// target as `shown`.
SaveCopyResult SaveCopy(FileSystem& fs, const std::string& source, const std::string& target, const std::string& shown);

// ---- the name typed -----------------------------------------------------

// What a name typed into the chooser is to be used for.
enum class NameUse {
    Open,    // opened in the open file's place
    Create,  // made as a new empty file
    Copy,    // written as a copy of the open file
    Dump,    // shown in the binary display
};

enum class NameVerdict {
    Pattern,   // empty or with "*": a pattern to list, no file; nothing to do
    Refused,   // it cannot be looked up, or (Dump) opened: show the error
    Missing,   // Open, Dump: no such file, NoSuchFileText
    Exists,    // Create: the name is taken, AlreadyExistsText
    Empty,     // Dump: an empty file has no binary display
    AskFirst,  // Copy: the name is taken; ask before replacing it
    Usable,    // go ahead
};

struct NameCheck {
    NameVerdict verdict = NameVerdict::Pattern;
    FileError error;  // after Refused
};

// Looks at the typed name for what it is to be used for.
NameCheck CheckTypedName(FileSystem& fs, const std::string& typed, NameUse use);

// The same for a file's name or path that is never a pattern, such as that
// of a dropped file: never Pattern.
NameCheck CheckFileName(FileSystem& fs, const std::string& name, NameUse use);

}  // namespace soramit
