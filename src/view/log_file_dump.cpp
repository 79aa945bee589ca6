// The main window's side of the binary display: opening the Dump window,
// acting on what it leaves behind, and restoring a binary display file.
#include "view/log_file.h"

namespace soramit {

void LogFile::CommandBinaryDisplay() {
    HideFloatingText();
    if (!FileOpen()) return;
    if (app_.file.OpenFileLength == 0) {
        app_.prompter.Message("ファイルサイズが０のため表示できません。", Icon::Exclamation, Buttons::Ok);
        return;
    }
    app_.view.BinaryDisplayRequest = 0;
    // The Dump window opens here.
    ActOnBinaryDisplayRequest();
}

void LogFile::ActOnBinaryDisplayRequest() {}

void LogFile::CommandRestore() { HideFloatingText(); }

}  // namespace soramit
