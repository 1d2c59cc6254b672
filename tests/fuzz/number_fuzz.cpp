// The number module: any text reads or is refused, and every number written reads back as itself to the
// fifteen digits it is written with, and is written the same again.
#include "fuzz_support.h"

#include "text/number_format.h"

#include <cmath>
#include <cstring>

using namespace gridora::text;

namespace {

void checkWritten(double value, bool& ok) {
    if (!std::isfinite(value))
        return;
    const QString text = writeNumber(value);
    const std::optional<double> back = readNumber(text);
    ok = ok && back.has_value();
    if (!back)
        return;
    ok = ok && (value == 0 ? *back == 0 : std::fabs(*back / value - 1.0) < 1e-14);
    ok = ok && writeNumber(*back) == text;
}

int fuzzNumber(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    bool ok = true;
    if (in.choice(2) == 0) {
        double value = 0;
        const QByteArray bytes = in.rest().leftJustified(sizeof value, '\0', true);
        std::memcpy(&value, bytes.constData(), sizeof value);
        checkWritten(value, ok);
    } else if (const std::optional<double> read = readNumber(QString::fromUtf8(in.rest()))) {
        FUZZ_CHECK(std::isfinite(*read));
        checkWritten(*read, ok);
    }
    FUZZ_CHECK(ok);
    return 0;
}

} // namespace

GRIDORA_FUZZ_TARGET(number, fuzzNumber)
