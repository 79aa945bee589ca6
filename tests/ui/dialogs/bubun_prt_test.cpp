#include "ui/dialogs/bubun_prt.h"
