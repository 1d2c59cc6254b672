#pragma once

#include "rules/growth_limit.h"

#include <QList>
#include <QString>
#include <QStringView>

// Small helpers shared by the extraction operators (main content, JSON, element arrays).
// Positions are 0-based; -1 means "not found".
namespace gridora::rules::detail {

// The first occurrence of what at or after from; -1 when none or when what is empty.
qsizetype findExact(QStringView str, QStringView what, qsizetype from = 0);

// "{br}" as CR LF and "{sep}" as "|", in any letter case.
QString expandLineMarkers(const QString& str);

// A whole number read from the trimmed text; 0 when the text is no whole number. Negative counts are
// meaningless for occurrence counts and read as 0 as well.
int readCount(QStringView str);

// A template split at every occurrence of a marker, so that it can be filled into an output builder without
// building the filled template first.
class TemplateParts {
public:
    TemplateParts(QStringView templ, QStringView marker);
    // Appends the template with every marker replaced by value.
    void appendFilled(QString& out, QStringView value) const;
    // The length of the filled template for a value of that length.
    qsizetype filledLength(qsizetype valueLength) const {
        return fixedLength_ + (pieces_.size() - 1) * valueLength;
    }

private:
    QList<QString> pieces_;
    qsizetype fixedLength_ = 0;
};

// Replacements of stretches of a text, planned during a scan and then written in one pass into an output
// of exactly the final size, so that a large output is allocated once and never regrown. The plan is held
// to the rule result cap as it grows: add() throws RuleGrowthLimitHit (rules/growth_limit.h) once the
// planned text passes it, before anything is built.
class Splices {
public:
    // `textLength`: the length of the text the plan rewrites.
    explicit Splices(qsizetype textLength) : textLength_(textLength) {}

    struct Splice {
        qsizetype start; // first position replaced
        qsizetype end;   // position after the last one replaced
        qsizetype tag;   // the caller's own data
    };

    void add(qsizetype start, qsizetype end, qsizetype newLength, qsizetype tag = 0) {
        list_.append({start, end, tag});
        growth_ += newLength - (end - start);
        checkRuleGrowth(textLength_ + growth_, textLength_);
    }
    bool isEmpty() const { return list_.isEmpty(); }
    // How much longer the text becomes.
    qsizetype growth() const { return growth_; }

    // The text with the unchanged stretches copied and each planned one written by write(out, splice).
    template <typename Write> QString apply(const QString& text, Write&& write) const {
        if (list_.isEmpty())
            return text;
        QString out;
        out.reserve(text.size() + growth_);
        qsizetype copied = 0;
        for (const Splice& s : list_) {
            out.append(QStringView(text).mid(copied, s.start - copied));
            write(out, s);
            copied = s.end;
        }
        out.append(QStringView(text).mid(copied));
        return out;
    }

private:
    QList<Splice> list_;
    qsizetype textLength_;
    qsizetype growth_ = 0;
};

} // namespace gridora::rules::detail
