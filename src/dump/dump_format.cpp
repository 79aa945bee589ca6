#include "dump/dump_format.h"
