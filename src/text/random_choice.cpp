/*
 * Resolves spin groups at random and removes repeated values from delimited text. Both functions
 * first turn CR LF into a bracketed marker and turn it back at the end, so that a line break
 * travels through the splitting as ordinary text. Groups are resolved in repeated passes, each
 * handling just the groups that hold no other group.
 */
#include "text/random_choice.h"

#include "text/string_core.h"

#include <QSet>
#include <QStringList>

namespace gridora::text {

namespace {

// The alternatives of a group: its content split at "|" and at line breaks; an empty last piece does not
// count.
QStringList alternativesOf(QStringView content) {
    QString lines = content.toString();
    // CR LF is already a marker by now, so a Windows line break inside a group stays within its
    // alternative.
    lines.replace(QLatin1Char('|'), QLatin1Char('\n'));
    return splitLines(lines);
}

// One scan over the text; reports whether it met a nested group and whether it made a choice.
QString resolveOnePass(const QString& text, RandomSource& random, bool& metNesting, bool& madeChoice) {
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        out.append(QStringView(text).mid(i, open - i));
        qsizetype start = open;
        qsizetype k = start + 1;
        while (k < n && text[k] != QLatin1Char('{') && text[k] != QLatin1Char('}'))
            ++k;
        // An opening brace with no brace after it ends the scan, and the text from there on is
        // copied unchanged.
        if (k >= n) {
            i = start;
            break;
        }
        // Another group opens first, so the outer brace is copied and scanning resumes at the
        // inner one. "{a|{b|c}}" becomes "{a|b}" or "{a|c}", which the next pass resolves.
        if (text[k] == QLatin1Char('{')) {
            metNesting = true;
            out.append(QStringView(text).mid(start, k - start));
            i = k;
            continue;
        }
        const QStringView content = QStringView(text).mid(start + 1, k - start - 1);
        if (content.contains(QLatin1Char('|'))) {
            const QStringList alternatives = alternativesOf(content);
            // below() gives 0 for an empty list too, which would index past its end.
            if (!alternatives.isEmpty())
                out.append(alternatives[random.below(static_cast<int>(alternatives.size()))]);
            madeChoice = true;
        } else {
            out.append(QStringView(text).mid(start, k - start + 1));
        }
        i = k + 1;
    }
    out.append(QStringView(text).mid(i));
    return out;
}

} // namespace

QString elevaterandomwords(const QString& str, RandomSource& random) {
    if (!str.contains(QLatin1Char('{')) || !str.contains(QLatin1Char('|')) || !str.contains(QLatin1Char('}')))
        return str;
    QString text = FastReplace(str, u"\r\n", u"[RWBR]");
    for (;;) {
        bool metNesting = false;
        bool madeChoice = false;
        text = resolveOnePass(text, random, metNesting, madeChoice);
        // A further pass needs a choice made in this one. Each choice removes a pair of braces, so
        // the loop ends, and "{x{y}}", nested but without choices, does not repeat forever.
        if (!(metNesting && madeChoice))
            break;
    }
    return FastReplace(text, u"[RWBR]", u"\r\n");
}

QString deletedublicatewordsintext(const QString& str, QStringView delimiterish,
                                   QStringView delimiterresult) {
    const QString text = FastReplace(str, u"\r\n", u"[CSVBR]");
    // "{br}" becomes the same marker as the text's line breaks, so the two match when splitting.
    const QString delimiter = FastReplace(delimiterish.toString(), u"{br}", u"[CSVBR]");
    const QString joiner = FastReplace(delimiterresult.toString(), u"{br}", u"[CSVBR]");

    // Splitting at an empty delimiter would cut the text into single characters.
    const QStringList values = delimiter.isEmpty() ? QStringList{text} : text.split(delimiter);
    QStringList kept;
    QSet<QString> seen;
    for (const QString& value : values) {
        const QString trimmed = ClearStringTails(value);
        if (trimmed.isEmpty())
            continue;
        // Only the key is lower-cased: "a,B,A" split at "," keeps "a" and "B" in their first
        // spelling and order.
        const QString key = lowerCaseUnits(trimmed);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        kept.append(trimmed);
    }
    return FastReplace(kept.join(joiner), u"[CSVBR]", u"\r\n");
}

} // namespace gridora::text
