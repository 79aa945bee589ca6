// The batch tool's commands; each takes the whole argv (argv[1] is the
// command's name) and returns the exit status.
#pragma once

#include "core/text/display_codes.h"

#include <string>
#include <vector>

namespace soramit::cli {

int RunIndex(int argc, char** argv);
int RunDeleteLines(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunDump(int argc, char** argv);
int RunBinary(int argc, char** argv);
int RunExtended(int argc, char** argv);
int RunRestore(int argc, char** argv);
int RunSearch(int argc, char** argv);
int RunPages(int argc, char** argv);
int RunDetect(int argc, char** argv);

struct Arguments;
// convert utf8: the mode's name, and its run once convert has parsed the
// arguments (positional: utf8 FILE...) and the display code.
inline constexpr const char* Utf8Mode = "utf8";
int RunConvertUtf8(const Arguments& args, DisplayCode code);

// convert's FILEs (the positional words after MODE) and where each one's
// result goes, by position: empty for in place (no -o), "-" for standard
// output, else the file to write (-o OUT, or DIR/NAME when -o names a
// folder, as it must for several FILEs).  Returns the text of what is
// wrong, or empty.
std::string ChooseTargets(const Arguments& args, std::vector<std::string>* paths, std::vector<std::string>* targets);

}  // namespace soramit::cli
