/*
 * Rewrites CSV text with markers for its line breaks and delimiters. One scan from left to right
 * tries a quoted field first, then a space, CR LF and the delimiter, and copies anything else, so
 * nothing inside quotes is taken for a break or a delimiter.
 */
#include "rules/inject_csv.h"

#include "rules/growth_limit.h"
#include "text/string_core.h"

namespace gridora::rules {

QString InjectCSVDataToPROcessingSource(const QString& Str, const QString& FIRSTParam,
                                        const QString& SecondParam) {
    QString quoteText = FIRSTParam;
    quoteText.remove(QStringLiteral("{INJECT_CSV}"));
    const QString quote = text::ClearStringTails(quoteText);
    const QString delimiter = text::ClearStringTails(SecondParam);
    const QStringView s(Str);
    const qsizetype n = s.size();
    QString out;
    out.reserve(n + n / 4);
    qsizetype i = 0;
    while (i < n) {
        if (!quote.isEmpty() && s.mid(i).startsWith(quote)) {
            // Read the quoted field up to its closing quote; a doubled quote stands for one quote.
            QString field;
            qsizetype j = i + quote.size();
            bool closed = false;
            while (j < n) {
                if (s.mid(j).startsWith(quote)) {
                    // With " as the quote, "a""b" adds a"b to the result: the pair adds one quote
                    // and the scan steps over both.
                    if (s.mid(j + quote.size()).startsWith(quote)) {
                        field.append(quote);
                        j += 2 * quote.size();
                        continue;
                    }
                    closed = true;
                    break;
                }
                field.append(s[j]);
                ++j;
            }
            // The text gathered in field is dropped and the source is copied raw from the opening
            // quote on.
            if (!closed) {
                out.append(s.mid(i));
                return out;
            }
            out.append(field);
            i = j + quote.size();
        } else if (s[i] == QLatin1Char(' ')) {
            ++i;
        } else if (s[i] == QLatin1Char('\r') && i + 1 < n && s[i + 1] == QLatin1Char('\n')) {
            out.append(u"[CSVLB]");
            // Only the two markers can make the text longer (seven units for the two of CR LF), so
            // only they check the cap.
            checkRuleGrowth(out.size(), n);
            i += 2;
        } else if (!delimiter.isEmpty() && s.mid(i).startsWith(delimiter)) {
            out.append(u"[CSVCS]");
            checkRuleGrowth(out.size(), n);
            i += delimiter.size();
        } else {
            out.append(s[i]);
            ++i;
        }
    }
    return out;
}

} // namespace gridora::rules
