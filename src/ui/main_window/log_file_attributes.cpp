// The display attributes.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandAttributes() {}

}  // namespace soramit
