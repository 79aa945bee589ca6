#include "ui/dialogs/kensaku.h"
