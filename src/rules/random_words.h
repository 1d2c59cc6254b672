#pragma once

#include "text/random_source.h"

#include <QString>

namespace gridora::rules {

// Replaces every "[RANDOMWORD]a|b|c[/RANDOMWORD]" block of a rule line by one of its non-empty
// alternatives, chosen by random. "{DELIMITER}x{/DELIMITER}" inside a block sets another delimiter.
// A block without its closing marker stays as written.
QString ElevateRandomWordsMACRO(const QString& Str, text::RandomSource& random);

// The same with the program's clock-seeded generator.
QString ElevateRandomWordsMACRO(const QString& Str);

} // namespace gridora::rules
