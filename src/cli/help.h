// The batch tool's help texts: the whole tool's (--help), each command's
// (COMMAND --help) and the version.  The manual page is made from the
// whole tool's help, so a command listed here is documented there too.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace soramit::cli {

struct OptionHelp {
    const char* flag;  // "--cr", "--code N"
    const char* text;  // what it does, one line
};

struct CommandHelp {
    const char* name;                 // "index"
    const char* arguments;            // what follows the name in the usage line
    const char* description;          // one paragraph, wrapped when printed
    std::vector<OptionHelp> options;  // in the order of the usage line
};

// Every command, in the order of the help.
const std::vector<CommandHelp>& Commands();

// The command named so, or nullptr.
const CommandHelp* FindCommand(const std::string& name);

// The help of the whole tool.
std::string ToolHelp();

// "Usage: soramit-batch NAME ARGUMENTS", the description and the options.
std::string CommandHelpText(const CommandHelp& command);

// The short usage printed when the tool is started without a command.
std::string ShortUsage();

// "soramit-batch VERSION".
std::string VersionText();

// True when argv[first …], before a "--", asks for help.
bool AsksForHelp(int argc, char** argv, int first);

}  // namespace soramit::cli
