#include "dump/restore.h"
