// The simple editor.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandEditor() {}

}  // namespace soramit
