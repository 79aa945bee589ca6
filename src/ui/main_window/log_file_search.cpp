// The search commands: the search dialog, search again down and up, the result list.
#include "ui/main_window/log_file.h"

namespace soramit {

void LogFile::CommandSearch() {}

void LogFile::CommandSearchDown() {}

void LogFile::CommandSearchUp() {}

}  // namespace soramit
