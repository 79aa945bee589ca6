#include "dump/dump_window.h"
