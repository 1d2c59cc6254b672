#include "tools/generators.h"
