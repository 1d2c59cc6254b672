#include "text/html_to_text.h"

#include "text/html_entities.h"
#include "text/html_tag_parts.h"
#include "text/string_core.h"
#include "text/text_lines.h"

#include <QStringList>

namespace gridora::text {

namespace {

constexpr qsizetype kMaxTagTextSmart = 5187;
constexpr qsizetype kMaxStyleDistance = 307001;

// Removes the blocks from open to close in one pass over a lower-cased copy. maxDistance bounds the
// distance from the start of open to the start of close (-1: none).
QString deleteBlocks(const QString& str, QStringView open, QStringView close, bool quoteException,
                     qsizetype maxDistance) {
    const QString lower = LowerCaseUnits(str);
    QString out;
    qsizetype copied = 0;
    qsizetype i = 0;
    qsizetype cachedClose = -2; // the first close at or after the last search start
    while (true) {
        const qsizetype s = lower.indexOf(open, i);
        if (s < 0)
            break;
        qsizetype k = s + open.size();
        if (cachedClose != -1 && cachedClose < k)
            cachedClose = lower.indexOf(close, k);
        if (cachedClose < 0)
            break; // no block after this one can close either
        const qsizetype e = cachedClose;
        bool leave = false;
        while (true) {
            const qsizetype inner = lower.indexOf(open, k);
            if (inner < 0 || inner >= e)
                break;
            if (quoteException && lower[inner - 1] == QLatin1Char('"')) {
                k = inner + 1;
                continue;
            }
            leave = true;
            break;
        }
        if (leave || (maxDistance >= 0 && e - s > maxDistance)) {
            i = s + 1;
            continue;
        }
        if (out.isNull())
            out.reserve(str.size());
        out.append(QStringView(str).mid(copied, s - copied));
        copied = e + close.size();
        i = copied;
    }
    if (copied == 0)
        return str;
    out.append(QStringView(str).mid(copied));
    return out;
}

QStringList keepListNames(QStringView list) {
    QStringList names;
    for (const QString& line : SplitLines(list)) {
        const QString name = LowerCaseUnits(ClearStringTails(QStringView(line)));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// A kept tag loses its style and class attributes and its runs of spaces.
QString cleanKeptTag(QString tag) {
    QString lower = LowerCaseUnits(tag);
    qsizetype from = 0;
    while (true) {
        const qsizetype style = lower.indexOf(u"style=", from);
        const qsizetype cls = lower.indexOf(u"class=", from);
        const qsizetype p = style < 0 ? cls : (cls < 0 ? style : qMin(style, cls));
        if (p < 0)
            break;
        const qsizetype valueStart = p + 6;
        const qsizetype n = tag.size();
        qsizetype end = n; // exclusive
        if (valueStart < n && (tag[valueStart] == QLatin1Char('"') || tag[valueStart] == QLatin1Char('\''))) {
            for (qsizetype k = valueStart + 1; k < n; ++k) {
                if (tag[k] == QLatin1Char('"') || tag[k] == QLatin1Char('\'')) {
                    end = k + 1;
                    break;
                }
            }
        } else {
            for (qsizetype k = valueStart; k < n; ++k) {
                if (tag[k] == QLatin1Char(' ')) {
                    end = k + 1;
                    break;
                }
                if (tag[k] == QLatin1Char('"') || tag[k] == QLatin1Char('\'')) {
                    end = k;
                    break;
                }
            }
        }
        tag.remove(p, end - p);
        lower.remove(p, end - p);
        // An attribute that now starts where the deleted one began is removed too.
        from = p;
    }
    for (int pass = 0; pass < 3; ++pass)
        tag.replace(QStringLiteral("  "), QStringLiteral(" "));
    return ClearStringTails(tag);
}

QString removedTagReplacement(QStringView tag) {
    QString replacement;
    if (CheckTagVithSlash(tag, u"/p"))
        replacement = QStringLiteral("{cpx}");
    if (CheckTag(tag, u"br"))
        replacement = QStringLiteral("{cbr}");
    if (CheckTag(tag, u"div"))
        replacement = QStringLiteral("\n");
    if (CheckTag(tag, u"li"))
        replacement = QStringLiteral("\n");
    return replacement;
}

} // namespace

QString delscripts(const QString& str) {
    return deleteBlocks(str, u"<script", u"</script>", true, -1);
}

QString delstyle(const QString& str) {
    return deleteBlocks(str, u"<style", u"</style>", false, kMaxStyleDistance);
}

QString smartdelhtmltags(const QString& str, QStringView disallwdtags, bool f39chbx1, bool f39chbx2,
                         bool f39chbx3, bool f39chbx4) {
    const QStringList keep = keepListNames(disallwdtags);
    QString text = HTMLDecode3(delstyle(delscripts(str)));
    if (f39chbx2) {
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.remove(QLatin1Char('\r'));
    }

    QString out;
    out.reserve(text.size());
    const QStringView s(text);
    qsizetype i = 0;
    while (true) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out.append(s.mid(i));
            break;
        }
        out.append(s.mid(i, lt - i));
        const qsizetype gt = FindTagEnd(s, lt, kMaxTagTextSmart);
        if (gt < 0) {
            out.append(QLatin1Char('<'));
            i = lt + 1;
            continue;
        }
        const QStringView tag = s.mid(lt + 1, gt - lt - 1);
        bool kept = false;
        if (f39chbx1) {
            for (const QString& name : keep) {
                if (CheckTag(tag, name)) {
                    kept = true;
                    break;
                }
            }
        }
        if (kept) {
            out.append(QLatin1Char('<'));
            out.append(cleanKeptTag(tag.toString()));
            out.append(QLatin1Char('>'));
        } else {
            out.append(removedTagReplacement(tag));
        }
        i = gt + 1;
    }

    out = FastReplace(out, u"{cbr}", u"\n\r");
    out = FastReplace(out, u"{cpx}", u"\n");
    if (f39chbx3)
        out = delprobelsonendstrings(delprobelsonstartstrings(out));
    if (f39chbx4)
        out = delstrall(out);
    return deletelastnullstring(out);
}

namespace {

struct AttributeFilter {
    QString name;
    QString value;
    bool keepWholeElement = false;
};

} // namespace

QString delrandomtag_new(const QString& str, QStringView rplc) {
    QString tagName = rplc.toString();
    QList<AttributeFilter> filters;
    const qsizetype lp = rplc.indexOf(QLatin1Char('('));
    const qsizetype rp = rplc.indexOf(QLatin1Char(')'));
    if (lp >= 0 && rp >= 0 && lp < rp) {
        const QStringView filterText = rplc.mid(lp + 1, rp - lp - 1);
        tagName = rplc.left(lp).toString() + rplc.mid(rp + 1).toString();
        for (QStringView piece : filterText.split(QLatin1Char('|'))) {
            const qsizetype eq = piece.indexOf(QLatin1Char('='));
            if (eq <= 0)
                continue;
            AttributeFilter f;
            f.name = LowerCaseUnits(ClearStringTails(piece.left(eq)));
            if (f.name.isEmpty())
                continue;
            f.value = LowerCaseUnits(piece.mid(eq + 1));
            if (f.value.contains(QLatin1Char('/'))) {
                f.keepWholeElement = true;
                f.value.remove(QLatin1Char('/'));
            }
            filters.append(f);
        }
    }

    constexpr qsizetype kMaxTagText = 3187;
    const QStringView s(str);
    QString out;
    out.reserve(str.size());
    qsizetype i = 0;
    while (true) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out.append(s.mid(i));
            break;
        }
        out.append(s.mid(i, lt - i));
        const qsizetype gt = FindTagEnd(s, lt, kMaxTagText);
        if (gt < 0) {
            out.append(QLatin1Char('<'));
            i = lt + 1;
            continue;
        }
        const QStringView tag = s.mid(lt + 1, gt - lt - 1);
        i = gt + 1;
        if (!CheckTag_NEW_V3(tag, tagName, false)) {
            out.append(s.mid(lt, gt - lt + 1));
            continue;
        }
        const AttributeFilter* deciding = nullptr;
        for (const AttributeFilter& f : filters) {
            const QString value = LowerCaseUnits(GETTagAttr(tag, f.name));
            if (!value.isEmpty() && value.contains(f.value)) {
                deciding = &f;
                break;
            }
        }
        if (!deciding)
            continue; // deleted
        qsizetype keptEnd = gt;
        if (deciding->keepWholeElement) {
            const qsizetype close = GETClosingTagEndPosInStr(s, tagName, gt + 1);
            if (close >= 0)
                keptEnd = close;
        }
        out.append(s.mid(lt, keptEnd - lt + 1));
        i = keptEnd + 1;
    }
    return out;
}

} // namespace gridora::text
