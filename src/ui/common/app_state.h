// The program-wide state, created once in main and handed to the windows.
#pragma once

#include "core/document/open_file.h"
#include "core/document/prompt.h"
#include "core/document/settings.h"
#include "core/files/file_system.h"
#include "core/search/search.h"
#include "ui/common/display_code_model.h"
#include "ui/common/view_options.h"

#include <cstdint>
#include <string>

namespace soramit {

// What the binary display window asks of the main window when it closes
// (its outcome).
enum class DumpRequest {
    None,          // nothing to do
    OpenDumpFile,  // open the dump file it wrote
    OpenAndPrint,  // open the dump file and print it
};

// What the line-range dialog does with the lines.
enum class RangeDialogMode { Copy, Delete };

// The window state of the main window (its view switches are ViewOptions).
struct ViewState {
    bool AutoScrollDown = true;
    int AutoScrollInterval = 100;  // milliseconds
    int EditorHeightTwips = 5000;
    float PrintFontSize = 8.0f;
    int FileTypeChoice = 1;
    // The binary display's layout, kept for the whole run (not stored).
    int DumpBytesPerLine = 16;   // 16 or 32
    int DumpBytesPerPage = 256;  // 256 or 512
    // The face the attribute dialog gave the page, the ruler and the window
    // (UTF-8); empty until then: the page in PageFontName, the ruler in
    // WindowFontName.
    std::string PageFontFace;
    // The attribute dialog's page last shown (0 … 2).
    int AttributesPage = 0;
};

struct AppState {
    FileSystem& fs;
    Prompter& prompter;
    OpenFile file;
    SettingsRecord settings;
    std::string settingsPath;
    SearchState search;
    ViewState view;
    ViewOptions options;
    // The code the page is read through (the reader's field in file).
    DisplayCodeModel displayCode;

    // The name that stands for the copy of standard input the viewer was
    // started on ("-"), or empty.  That copy is shown, never rewritten.
    std::string standardInputName;

    // The viewer shows file names in capitals, in messages as in captions.
    AppState(FileSystem& f, Prompter& p) : fs(f), prompter(p), file(f), displayCode(file) {
        file.SetNamesInCapitals(true);
    }

    bool FileOpen() const { return file.OpenFileNumber() != 0; }
    // Whether the file shown is the copy of standard input.
    bool ShowsStandardInput() const {
        return FileOpen() && !standardInputName.empty() && file.OpenFileName() == standardInputName;
    }
    // A command that rewrites or removes the open file asks this first: for
    // the copy of standard input it says why it cannot and returns true.
    bool RefuseChangeOfStandardInput() {
        if (!ShowsStandardInput()) return false;
        prompter.Message("「" + standardInputName + "」は標準入力から読んだ内容のため、書き換えられません。",
                         Icon::Stop, Buttons::Ok);
        return true;
    }
};

}  // namespace soramit
