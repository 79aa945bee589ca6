// Printing.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandPrint() {}

}  // namespace soramit
