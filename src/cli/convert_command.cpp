// convert: the viewer's rewrite commands over a file.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace soramit::cli {

int RunConvert(int, char**) { return Fail("convert is not available yet"); }

}  // namespace soramit::cli
