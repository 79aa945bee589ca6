#include "ui/dialogs/kan_edit.h"
