#pragma once

#include "app/grid_sort.h"

namespace gridora::product {

// The sort's title mode: a matcher that tells whether a key names the same product as `value`, by the
// title comparison with word matching (type 1), no SKU test and at least one word to match, under an
// empty rule set of its own (the program's comparison rules are not touched). The value is prepared once.
app::KeyMatcher similarTitleMatcher(const QString& value);

} // namespace gridora::product
