#include "ui/dialogs/hyouji.h"
