// soramit-batch search.
#include "cli/cli_common.h"
#include "cli/commands.h"

namespace soramit::cli {

int RunSearch(int /*argc*/, char** /*argv*/) { return Fail("search: not built yet"); }

}  // namespace soramit::cli
