#include "ui/dialogs/file_in.h"
