#include "ui/dialogs/cancel_f.h"
