#include "dump/dump_files.h"
