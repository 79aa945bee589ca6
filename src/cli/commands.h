// The batch tool's commands; each takes the whole argv (argv[1] is the
// command's name) and returns the exit status.
#pragma once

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

}  // namespace soramit::cli
