// Line-range copy and delete.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandLineCopy() {}

void LogFile::CommandLineDelete() {}

}  // namespace soramit
