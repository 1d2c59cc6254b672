#include "tools/product_text_tools.h"
