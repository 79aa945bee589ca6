#include "ui/dialogs/ken_ichi.h"
