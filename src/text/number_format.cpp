/*
 * Converts between doubles and text with a decimal comma, independently of the process locale, and
 * rounds to powers of ten. Reading checks the syntax by hand while building an ASCII copy with a
 * point, which from_chars then converts. Writing takes fifteen digits and an exponent from
 * to_chars and places the comma and zeros itself, in a form the reader accepts.
 */
#include "text/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace gridora::text {

std::optional<double> readNumber(QStringView text) {
    qsizetype i = 0;
    qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    while (n > i && text[n - 1] == QLatin1Char(' '))
        --n;

    std::string ascii;
    ascii.reserve(static_cast<size_t>(n - i));
    // Accepts ASCII digits only, so the narrowing to char below loses nothing.
    auto digitAt = [&](qsizetype k) {
        return k < n && text[k] >= QLatin1Char('0') && text[k] <= QLatin1Char('9');
    };

    if (i < n && text[i] == QLatin1Char('-'))
        ascii.push_back('-');
    // A plus sign is passed over without being copied, because from_chars accepts no leading "+".
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (digitAt(i)) {
        ascii.push_back(static_cast<char>(text[i++].unicode()));
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char(',')) {
        ascii.push_back('.');
        ++i;
        while (digitAt(i)) {
            ascii.push_back(static_cast<char>(text[i++].unicode()));
            ++digits;
        }
    }
    // Digits on both sides of the comma are counted together, so "5," and ",5" are numbers but ","
    // is not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ascii.push_back(static_cast<char>(text[i++].unicode()));
        // from_chars would read "5e" as 5 and stop before the "e"; its end position is not checked
        // below, so the syntax has to be settled here.
        if (!digitAt(i))
            return std::nullopt;
        while (digitAt(i))
            ascii.push_back(static_cast<char>(text[i++].unicode()));
    }
    // Whatever is left over rejects the text: "1.5", "1 200" and "1,2,3" all stop early.
    if (i != n)
        return std::nullopt;

    // from_chars ignores the process locale, whose decimal point may be anything.
    double value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (res.ec != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString writeNumber(double value) {
    if (!std::isfinite(value))
        return QString();
    // Negative zero compares equal to 0 as well, so "-0" is never written.
    if (value == 0)
        return QStringLiteral("0");

    // Fifteen significant digits as d.dddddddddddddde±x, then placed by hand.
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string s(buf, res.ptr);
    // Near the largest double, rounding to fifteen digits can pass it, and such a text reads as no number:
    // round toward zero there instead, to the last fifteen-digit value that is still a number.
    double back = 0;
    if (std::from_chars(s.data(), s.data() + s.size(), back).ec == std::errc::result_out_of_range) {
        size_t k = s.find('e');
        // Takes one off the last digit, borrowing leftward through zeros and over the point:
        // 1.79769313486232e+308 becomes 1.79769313486231e+308.
        while (k-- > 0) {
            if (s[k] == '.')
                continue;
            if (s[k] > '0') {
                --s[k];
                break;
            }
            s[k] = '9';
        }
    }
    const bool negative = s[0] == '-';
    if (negative)
        s.erase(0, 1);
    const size_t ePos = s.find('e');
    int exponent = std::atoi(s.c_str() + ePos + 1);
    // Joins the digits around the point: 1234.5 arrives as "1.23450000000000e+03" and leaves
    // "12345" with exponent 3 once the zeros are stripped.
    std::string digits = s.substr(0, 1) + s.substr(2, ePos - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string out;
    if (negative)
        out.push_back('-');
    if (exponent >= 15 || exponent < -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(',');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out.append(std::to_string(exponent));
    } else if (exponent < 0) {
        out.append("0,");
        out.append(static_cast<size_t>(-exponent - 1), '0');
        out.append(digits);
    } else {
        // With exponent 3, "12345" is cut after four digits to "1234,5"; "12" is filled up with
        // two zeros to "1200".
        const size_t intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out.append(digits);
            out.append(intDigits - digits.size(), '0');
        } else {
            out.append(digits, 0, intDigits);
            out.push_back(',');
            out.append(digits, intDigits, std::string::npos);
        }
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    // Working from the floor makes negative ties come out even too: -2.5 has floor -3, which is
    // odd, so the result is -2.
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5)
        return floor;
    if (diff > 0.5)
        return floor + 1;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

double roundToDigit(double value, int digit) {
    // Hundredths are reached by multiplying and dividing by 100, since 0.01 has no exact double:
    // 1234.567 goes through 123457 to 1234.57. The product can overflow, and the result is then
    // infinite, so callers have to test it.
    if (digit < 0) {
        const double scale = std::pow(10.0, -digit);
        return roundHalfEven(value * scale) / scale;
    }
    const double scale = std::pow(10.0, digit);
    return roundHalfEven(value / scale) * scale;
}

} // namespace gridora::text
