/*
 * Sorts the words of the command line into one result that main acts on, and supplies the texts
 * printed for help and version. A single pass goes from left to right and returns at the first
 * word that settles the outcome, so the order of the words matters. Qt's own options are
 * recognised only to be stepped over: argv stays unchanged, and main later hands it to
 * QApplication, which reads them itself.
 */
#include "app/command_line.h"

#include <array>
#include <string_view>

#ifndef SORAMIT_VERSION
#error "SORAMIT_VERSION comes from the build (the project's version)"
#endif

namespace soramit {

namespace {

// QApplication's own options: those that take the next word, and those
// that stand alone.  They may also be written with two dashes.
constexpr std::array<std::string_view, 12> QtValued = {
    "platform", "platformpluginpath", "platformtheme", "plugin",  "qwindowgeometry", "qwindowicon", "qwindowtitle",
    "style",    "stylesheet",         "session",       "display", "qmljsdebugger"};
// Compared with the whole name, so "-sync" is accepted while "-sync=1" ends as an unknown option.
constexpr std::array<std::string_view, 5> QtAlone = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

template <std::size_t N>
bool Among(const std::array<std::string_view, N>& names, std::string_view name) {
    for (const auto n : names) {
        if (n == name) return true;
    }
    return false;
}

}  // namespace

ViewerCommandLine ReadViewerCommandLine(int argc, char** argv) {
    ViewerCommandLine result;
    bool optionsDone = false;
    bool fileGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        // A lone "-" and an empty word both count as FILE; after "--" so does every word, so "--
        // -h" opens a file named -h.
        const bool option = !optionsDone && word.size() > 1 && word[0] == '-';
        if (!option) {
            // One window shows one file: a second one would go unseen.
            if (fileGiven) {
                result.action = ViewerCommandLine::Action::Bad;
                result.error = "soramit shows one FILE, not " + std::string(word) + " as well (try --help)";
                return result;
            }
            result.file = std::string(word);
            fileGiven = true;
            continue;
        }
        if (word == "--") {
            optionsDone = true;
            continue;
        }
        // Returns at once, so "--help --bogus" prints the help, while "--bogus --help" has already
        // ended as Bad.
        if (word == "--help" || word == "-h") {
            result.action = ViewerCommandLine::Action::Help;
            return result;
        }
        if (word == "--version" || word == "-V") {
            result.action = ViewerCommandLine::Action::Version;
            return result;
        }
        std::string_view name = word.substr(1);
        if (name.size() > 1 && name[0] == '-') name.remove_prefix(1);
        // "-style=fusion" carries its value along.
        const std::string_view bare = name.substr(0, name.find('='));
        // Different lengths mean that an "=" was cut off: "-style=fusion" gives bare "style" (5)
        // against name (12) and is done. Plain "-style" has equal lengths and goes on to take the
        // next word.
        if (Among(QtAlone, name) || (Among(QtValued, bare) && bare.size() != name.size())) continue;
        if (Among(QtValued, name)) {
            if (i + 1 >= argc) {
                result.action = ViewerCommandLine::Action::Bad;
                result.error = "option " + std::string(word) + " needs a value";
                return result;
            }
            // Steps over the value unread, whatever it looks like: in "-style --help" the second
            // word is the style's value. Without this step the value would be taken for FILE.
            ++i;
            continue;
        }
        result.action = ViewerCommandLine::Action::Bad;
        result.error = "unknown option " + std::string(word) + " (try --help)";
        return result;
    }
    return result;
}

// Written by hand, so a change to the options above or to main's exit statuses has to be repeated
// here.
std::string ViewerHelp() {
    return "Usage: soramit [OPTION]... [FILE]\n"
           "Shows FILE, a Japanese text file or capture log in Shift-JIS, 7-bit JIS or EUC,\n"
           "page by page in a fixed-pitch window.  The viewer converts the Japanese code on the\n"
           "fly while it reads, and its menus rewrite the file (code conversion, line ends, word\n"
           "wrap, unwanted lines) through a work file, so a failure never changes a byte of it.\n"
           "Without FILE the window opens empty; ファイルを開く (Ctrl+O) opens a file.  A FILE\n"
           "of - reads standard input to its end and shows it as \"-\" (a file named - is\n"
           "given as ./-); its copy is never rewritten.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  -V, --version  print the version and exit\n"
           "  --             end the options: the next word is FILE even if it starts with -\n"
           "\n"
           "The window system's options (-platform NAME, -style NAME, -display NAME,\n"
           "-reverse ...) are passed on to Qt.\n"
           "\n"
           "Exit status:\n"
           "  0  the viewer ended normally\n"
           "  2  an unknown option, a second FILE, or standard input that cannot be read,\n"
           "     with one line on standard error\n";
}

// The line break belongs to the text, as PrintText adds none.
std::string ViewerVersion() { return std::string("soramit ") + SORAMIT_VERSION + "\n"; }

}  // namespace soramit
