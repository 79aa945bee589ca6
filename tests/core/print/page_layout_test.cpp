#include "core/print/page_layout.h"
