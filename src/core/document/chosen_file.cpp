/*
 * Puts another file, or a saved copy, in the place of the one an OpenFile holds, and goes back
 * when that fails. What can be refused comes first, while the open file is untouched; then the new
 * name is set and the file opened under it. If that fails after a file was open, BringBack
 * restores name, line end and folder and reopens the previous file.
 */
#include "core/document/chosen_file.h"

#include "core/document/chooser_files.h"
#include "core/files/file_checks.h"
#include "core/files/folder_listing.h"
#include "core/text/ascii.h"

#include <unistd.h>

namespace soramit {

namespace {

// The previous file, name and line end, opened again after the file named
// failed; a relative name leads from openFolder, which becomes current.
void BringBack(OpenFile& file, const std::string& name, std::uint8_t lineEnd, const std::string& openFolder,
               FileError* back, bool* backInOpenFolder) {
    // The folder is changed before the reopen because a relative name is looked up in the current
    // one; the reopen is tried even if chdir fails.
    file.SetLineEndChar(lineEnd);
    file.SetOpenFileName(name);
    *backInOpenFolder = ::chdir(openFolder.c_str()) == 0;
    *back = file.ReopenFile();
}

}  // namespace

OpenChoiceResult OpenChosenFile(OpenFile& file, const OpenChoice& choice) {
    OpenChoiceResult result;
    FileSystem& fs = file.Files();
    if (choice.create) {
        if (FileError err = CreateEmptyFile(fs, choice.name)) {
            result.refused = std::move(err);
            return result;
        }
    }
    if (FileError err = CheckOpenable(fs, choice.name)) {
        result.refused = std::move(err);
        return result;
    }
    // Taken before the setters below overwrite them.
    const bool wasOpen = file.IsOpen();
    const std::string oldName = file.OpenFileName();
    const std::uint8_t oldLineEnd = file.LineEndChar();
    file.Close();
    file.SetLineEndChar(choice.lineEnd);
    file.SetOpenFileName(choice.name);
    result.failed = file.ReopenFile();
    if (!result.failed) return result;
    if (wasOpen) {
        BringBack(file, oldName, oldLineEnd, choice.openFolder, &result.back, &result.backInOpenFolder);
    } else {
        // With nothing to reopen, back and backInOpenFolder keep their defaults.
        file.SetLineEndChar(oldLineEnd);
        file.SetOpenFileName(oldName);
    }
    return result;
}

SaveAsResult SaveOpenFileAs(OpenFile& file, const SaveAsChoice& choice) {
    SaveAsResult result;
    const std::string oldName = file.OpenFileName();
    const SaveCopyResult copy = SaveCopy(file.Files(), PathIn(choice.openFolder, oldName),
                                         PathIn(choice.folder, choice.name), UpperCaseName(choice.name));
    result.sameFile = copy.sameFile;
    result.copyError = copy.error;
    if (copy.sameFile || copy.error || !choice.openCopy) return result;
    result.reindexed = !Unchanged(file.OpenedInfo(), copy.source);
    file.SetOpenFileName(choice.name);
    // With the index kept, only the handle moves to the copy and a missed lock is tolerated; after
    // ReopenFile, InUse counts as a failure.
    FileError err = result.reindexed ? file.ReopenFile() : file.OpenHandle(LockMode::Shared, true);
    if (err && err.kind == FileError::Kind::InUse && !result.reindexed) err = {};  // open, only without the lock
    if (!err) return result;
    result.failed = std::move(err);
    // BringBack reopens the previous file, so the index is new even where the copy's was kept.
    result.reindexed = true;
    BringBack(file, oldName, file.LineEndChar(), choice.openFolder, &result.back, &result.backInOpenFolder);
    return result;
}

}  // namespace soramit
