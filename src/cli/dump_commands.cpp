// dump, binary, extended and restore: the binary display's files.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace soramit::cli {

int RunDump(int, char**) { return Fail("dump is not available yet"); }
int RunBinary(int, char**) { return Fail("binary is not available yet"); }
int RunExtended(int, char**) { return Fail("extended is not available yet"); }
int RunRestore(int, char**) { return Fail("restore is not available yet"); }

}  // namespace soramit::cli
