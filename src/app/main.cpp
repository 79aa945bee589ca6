// The viewer.  Until its main window is built, it opens the file named on
// the command line through the core and reports what it found.
#include "document/file_helpers.h"
#include "document/open_file.h"
#include "view/qt_prompter.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Soramit");
    soramit::QtPrompter prompter;
    if (argc < 2) {
        prompter.Message("使い方: soramit ファイル名", soramit::Icon::Information, soramit::Buttons::Ok);
        return 0;
    }
    soramit::OpenFile file;
    file.OpenFileName = argv[1];
    if (soramit::FileError err = file.ReopenFile()) {
        soramit::FileInUseReport(prompter, file.OpenFileName, soramit::ReportMode::Reference, err);
        return 1;
    }
    prompter.Message("「" + file.OpenFileName + "」: " + std::to_string(file.LineCount) + " 行",
                     soramit::Icon::Information, soramit::Buttons::Ok);
    return 0;
}
