// The viewer's command line, read before any window system is reached, so
// that --help and --version work without a display.
#pragma once

#include <string>

namespace soramit {

struct ViewerCommandLine {
    enum class Action { Run, Help, Version, Bad };
    Action action = Action::Run;
    std::string file;   // the file to open; empty for none
    std::string error;  // for Bad: the one line to print
};

// Reads argv: --help/-h, --version/-V, "--" (every later word is a file
// name), the window system's own options (-platform NAME, -style NAME …,
// which QApplication takes), and the file; a second file is refused.  Any
// other word that starts with "-" is an unknown option ("-" alone is the
// file: standard input).
ViewerCommandLine ReadViewerCommandLine(int argc, char** argv);

// The texts of --help and --version.
std::string ViewerHelp();
std::string ViewerVersion();

}  // namespace soramit
