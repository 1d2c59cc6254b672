/*
 * Turns exceptions into text; the pointer form rethrows its exception to learn the type and passes
 * standard ones to the reference form.
 */
#include "text/exception_text.h"

namespace gridora::text {

QString exceptionText(const std::exception& error) {
    return QString::fromLocal8Bit(error.what());
}

QString exceptionText(std::exception_ptr error) {
    // Rethrowing needs a non-null pointer, and outside a catch block std::current_exception
    // returns null.
    if (!error)
        return QStringLiteral("no exception");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return exceptionText(e);
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

QString currentExceptionText() {
    return exceptionText(std::current_exception());
}

} // namespace gridora::text
