#pragma once

#include <QString>

#include <exception>

namespace gridora::text {

// The text of an exception for a log line: what() of a standard exception, a fixed note for any other.
QString exceptionText(const std::exception& error);
QString exceptionText(std::exception_ptr error);

// Inside a catch block: the text of the exception being handled.
QString currentExceptionText();

} // namespace gridora::text
