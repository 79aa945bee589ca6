#include "ui/dialogs/prt_set.h"
