// The viewer: one main window on the file named on the command line.
#include "ui/common/app_state.h"
#include "ui/common/fonts.h"
#include "ui/common/japanese_texts.h"
#include "ui/common/qt_prompter.h"
#include "ui/main_window/log_file.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Soramit");
    soramit::InstallFontSubstitutions();
    soramit::InstallJapaneseTexts(app);

    soramit::QtPrompter prompter;
    soramit::AppState state(soramit::SystemFileSystem(), prompter);
    state.settingsPath = soramit::SettingsPathFromEnvironment(state.fs);

    soramit::LogFile window(state);
    prompter.SetParent(&window);
    window.Start(argc > 1 ? argv[1] : std::string());
    return QApplication::exec();
}
