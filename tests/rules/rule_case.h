#pragma once

#include <QString>

#include <ostream>

// One row of a rule table: rules and input written with "\n" for CR LF unless `raw`.
struct RuleCase {
    const char* name;
    const char* rules;
    const char* input;
    const char* expected;
    bool ignorecase = true;
};

inline QString crlf(const char* text) {
    QString s = QString::fromUtf8(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s;
}

inline void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}
