// soramit-batch: the viewer's byte-level commands for scripts and terminals.
//
// Works on the core library alone.  Exit status 0 on success (search: 1
// when no line matched); 2 with one line on standard error for bad input or
// a failed operation, in which case nothing has been changed.
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "cli/help.h"
#include "core/files/cleanup_on_signal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Prints a help or version text; a standard output that cannot take it is a
// failure like any other.
int PrintText(const std::string& text) {
    if (!soramit::cli::WriteOut(text.data(), text.size()) || std::fflush(stdout) != 0) {
        return soramit::cli::Fail(std::string("cannot write the output: ") + std::strerror(errno));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace soramit::cli;
    // The system's reasons (strerror) in the user's language, as grep's and
    // iconv's are; numbers stay as the C locale writes them ("0.97", never
    // "0,97").  The program's own texts and its handling of bytes do not
    // depend on the locale.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    // Ctrl-C, SIGTERM and SIGHUP leave no work file behind.
    soramit::RemoveWorkNamesOnSignal();
    if (argc < 2) {
        std::fputs(ShortUsage().c_str(), stderr);
        return ExitBad;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        return PrintText(ToolHelp());
    }
    if (command == "--version" || command == "-V") {
        return PrintText(VersionText());
    }
    if (command.size() > 1 && command[0] == '-') return Fail("unknown option " + command + " (try --help)");
    if (const CommandHelp* help = FindCommand(command); help != nullptr && AsksForHelp(argc, argv, 2)) {
        return PrintText(CommandHelpText(*help));
    }
    if (command == "index") return RunIndex(argc, argv);
    if (command == "delete-lines") return RunDeleteLines(argc, argv);
    if (command == "convert") return RunConvert(argc, argv);
    if (command == "dump") return RunDump(argc, argv);
    if (command == "binary") return RunBinary(argc, argv);
    if (command == "extended") return RunExtended(argc, argv);
    if (command == "restore") return RunRestore(argc, argv);
    if (command == "search") return RunSearch(argc, argv);
    if (command == "pages") return RunPages(argc, argv);
    if (command == "detect") return RunDetect(argc, argv);
    return Fail("unknown command " + command + " (try --help)");
}
