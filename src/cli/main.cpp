// soramit-batch: the viewer's byte-level commands for scripts and terminals.
//
// Works on the core library alone.  Exit status 0 on success; 2 with one
// line on standard error for bad input or a failed operation, in which case
// nothing has been changed.
#include "cli/cli_common.h"
#include "cli/commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const Usage =
    "usage: soramit-batch index [--cr] [--offsets] FILE\n"
    "       soramit-batch delete-lines FIRST LAST [--backup] FILE\n"
    "       soramit-batch convert MODE [--code N] [--wrap N] [--settings FILE] [--cr] [--backup] [-o OUT] FILE\n"
    "             MODE: nippon mime lf crlf wrap delete board\n"
    "       soramit-batch dump [--32] FILE\n"
    "       soramit-batch binary FILE\n"
    "       soramit-batch extended FILE\n"
    "       soramit-batch restore FILE OUT\n"
    "       soramit-batch search [--fold] [--code N] [--cr] [--count | --numbers] TEXT FILE\n"
    "       soramit-batch pages [--numbers] [--header] [--name] [--date] [--np] [--lines N] [--columns C]\n"
    "             [--from A] [--to B] [--code N] [--cr] FILE\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace soramit::cli;
    if (argc < 2) {
        std::fputs(Usage, stderr);
        return ExitBad;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(Usage, stdout);
        return 0;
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
    return Fail("unknown command " + command + " (try --help)");
}
