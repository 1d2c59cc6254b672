#pragma once

#include <QList>
#include <QStringList>

namespace gridora::rules {

// The step log of the last logged run: record 0 holds the input text; every further record holds the
// rule line as prepared, the text before the line and the text after it.
using StepLog = QList<QStringList>;

// The step log of the rule engine in use on the calling thread (rules/rule_engine.h).
StepLog ExtendedReplaceLoggingModeDATA();
void setExtendedReplaceLoggingModeDATA(StepLog log);
void clearExtendedReplaceLoggingModeDATA();

} // namespace gridora::rules
