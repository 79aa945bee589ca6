// The viewer: one main window on the file named on the command line.
#include "app/command_line.h"
#include "core/files/cleanup_on_signal.h"
#include "core/files/standard_input_copy.h"
#include "ui/common/app_identity.h"
#include "ui/common/app_state.h"
#include "ui/common/fonts.h"
#include "ui/common/japanese_texts.h"
#include "ui/common/qt_prompter.h"
#include "ui/main_window/main_window.h"

#include <QApplication>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Prints the help or the version; an output that cannot take it fails.
int PrintText(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "soramit: cannot write the output: %s\n", std::strerror(errno));
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Read before QApplication exists: --help and --version need no display.
    const soramit::ViewerCommandLine commandLine = soramit::ReadViewerCommandLine(argc, argv);
    switch (commandLine.action) {
        case soramit::ViewerCommandLine::Action::Help: return PrintText(soramit::ViewerHelp());
        case soramit::ViewerCommandLine::Action::Version: return PrintText(soramit::ViewerVersion());
        case soramit::ViewerCommandLine::Action::Bad:
            std::fprintf(stderr, "soramit: %s\n", commandLine.error.c_str());
            return 2;
        case soramit::ViewerCommandLine::Action::Run: break;
    }

    // Ctrl-C, SIGTERM and SIGHUP leave no work file of a rewrite behind.
    soramit::RemoveWorkNamesOnSignal();
    // "-" is standard input: read to its end before the window opens, and
    // shown by that name from a copy that is never rewritten.
    soramit::StreamCopy input;
    std::unique_ptr<soramit::AliasFileSystem> inputNamed;
    if (commandLine.file == soramit::StandardInputName) {
        if (soramit::FileError err =
                input.Make(soramit::SystemFileSystem(), STDIN_FILENO, soramit::TemporaryFolderOfRun(), "-")) {
            std::fprintf(stderr, "soramit: %s\n", err.text.c_str());
            return 2;
        }
        inputNamed = std::make_unique<soramit::AliasFileSystem>(soramit::SystemFileSystem(), soramit::StandardInputName,
                                                                input.Path());
    }
    QApplication app(argc, argv);
    soramit::InstallApplicationIdentity();
    QApplication::setApplicationVersion(SORAMIT_VERSION);
    soramit::InstallFontSubstitutions();
    soramit::InstallJapaneseTexts(app);

    soramit::QtPrompter prompter;
    soramit::AppState state(inputNamed ? *inputNamed : soramit::SystemFileSystem(), prompter);
    if (inputNamed) state.standardInputName = soramit::StandardInputName;
    state.settingsPath = soramit::SettingsPathFromEnvironment(state.fs);

    soramit::MainWindow window(state);
    prompter.SetParent(&window);
    window.Start(commandLine.file);
    return QApplication::exec();
}
