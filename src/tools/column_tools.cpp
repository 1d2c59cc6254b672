#include "tools/column_tools.h"
