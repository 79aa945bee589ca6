// soramit-batch pages.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace soramit::cli {

int RunPages(int /*argc*/, char** /*argv*/) { return Fail("pages: not built yet"); }

}  // namespace soramit::cli
