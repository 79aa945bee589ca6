// The file chooser's commands: open, new, save as.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandOpen() {}

void LogFile::CommandNew() {}

void LogFile::CommandSaveAs() {}

}  // namespace soramit
