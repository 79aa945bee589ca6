// What the file chooser does to the open file: puts the file named in its
// place (made first, new and empty, when asked), or saves a copy of it under
// another name and may go on with the copy.
//
// Names are used as the user typed them or as the folder listed them, in
// the current folder; the open file's name leads from the folder it was
// opened in.  Errors come back as values with the names as given, for the
// chooser to show; a failure after the open file was given up brings the
// previous file back, from its own folder, which is then current again.
#pragma once

#include "core/document/line_index.h"
#include "core/document/open_file.h"
#include "core/files/file_error.h"

#include <cstdint>
#include <string>

namespace soramit {

struct OpenChoice {
    std::string name;
    std::uint8_t lineEnd = LineFeed;
    bool create = false;     // make it first as a new empty file, never replacing anything
    std::string openFolder;  // the folder the open file's name leads from
};

struct OpenChoiceResult {
    // Refused before the open file was touched (the file could not be made,
    // or cannot be opened): nothing else changed.
    FileError refused;
    // The open file was given up and the file named failed to open; the
    // previous file (if one was open) was opened again.
    FileError failed;
    // Then the previous file failed to come back: none is open.
    FileError back;
    // openFolder is the current folder again.
    bool backInOpenFolder = false;
};

// Opens choice.name in the open file's place with choice.lineEnd, indexed.
// It is checked first (a regular file that no other program holds), so that
// a refusal leaves the open file as it was.
OpenChoiceResult OpenChosenFile(OpenFile& file, const OpenChoice& choice);

struct SaveAsChoice {
    std::string name;        // the copy's name, in folder
    std::string folder;      // the current folder
    std::string openFolder;  // the folder the open file's name leads from
    bool openCopy = false;   // the copy becomes the open file
};

struct SaveAsResult {
    // The name leads to the open file itself: nothing was done.
    bool sameFile = false;
    // The copy failed: no file of the name was made, an earlier one is as it was.
    FileError copyError;
    // The open file was opened and indexed anew: the copy, because the file
    // changed since it was opened, or the previous file after a failure.
    bool reindexed = false;
    // The copy is saved but could not be opened; the previous file was
    // opened again.
    FileError failed;
    // Then the previous file failed to come back: none is open.
    FileError back;
    // openFolder is the current folder again.
    bool backInOpenFolder = false;
};

// Copies the open file byte for byte to choice.name (see SaveCopy: a work
// name first, then the rename), and with openCopy makes the copy the open
// file.  The copy is byte for byte what the index was built on, so its index
// is kept, unless the file changed since it was opened.  Messages name the
// copy in capitals.
SaveAsResult SaveOpenFileAs(OpenFile& file, const SaveAsChoice& choice);

}  // namespace soramit
