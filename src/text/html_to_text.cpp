#include "text/html_to_text.h"

#include "text/html_entities.h"
#include "text/html_tag_parts.h"
#include "text/string_core.h"
#include "text/text_lines.h"

#include <QStringList>

#include <cstring>

namespace gridora::text {

namespace {

constexpr qsizetype kMaxTagTextSmart = 5187;
constexpr qsizetype kMaxStyleDistance = 307001;

// The next occurrence at or after from of a pattern that starts with "<", the rest compared by unit
// lower case; no lower-cased copy of a whole page is made.
qsizetype findTagCi(QStringView s, QStringView lowerPattern, qsizetype from) {
    const qsizetype m = lowerPattern.size();
    while (true) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), from);
        if (lt < 0 || lt + m > s.size())
            return -1;
        qsizetype k = 1;
        while (k < m && lowerUnit(s[lt + k]) == lowerPattern[k])
            ++k;
        if (k == m)
            return lt;
        from = lt + 1;
    }
}

// Removes the blocks from open to close in one pass, compacting the text in place (the text is only ever
// read ahead of where it is written). maxDistance bounds the distance from the start of open to the start
// of close (-1: none).
QString deleteBlocks(QString str, QStringView open, QStringView close, bool quoteException,
                     qsizetype maxDistance) {
    qsizetype copied = 0;  // the text before this is final
    qsizetype written = 0; // where the kept text has been moved to
    qsizetype i = 0;
    qsizetype cachedClose = -2; // the first close at or after the last search start
    QChar* data = nullptr;
    while (true) {
        const QStringView text(str);
        const qsizetype s = findTagCi(text, open, i);
        if (s < 0)
            break;
        qsizetype k = s + open.size();
        if (cachedClose != -1 && cachedClose < k)
            cachedClose = findTagCi(text, close, k);
        if (cachedClose < 0)
            break; // no block after this one can close either
        const qsizetype e = cachedClose;
        bool leave = false;
        while (true) {
            const qsizetype inner = findTagCi(text, open, k);
            if (inner < 0 || inner >= e)
                break;
            if (quoteException && text[inner - 1] == QLatin1Char('"')) {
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
        if (!data)
            data = str.data(); // detaches a shared text once
        std::memmove(data + written, data + copied, (s - copied) * sizeof(QChar));
        written += s - copied;
        copied = e + close.size();
        i = copied;
    }
    if (!data)
        return str;
    std::memmove(data + written, data + copied, (str.size() - copied) * sizeof(QChar));
    str.truncate(written + (str.size() - copied));
    return str;
}

// "{cbr}" becomes LF CR and "{cpx}" LF, in one pass (the two markers cannot overlap).
QString replaceLineMarkers(const QString& text) {
    const QStringView s(text);
    qsizetype pos = s.indexOf(u"{c");
    if (pos < 0)
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype copied = 0;
    for (; pos >= 0; pos = s.indexOf(u"{c", pos + 1)) {
        const QStringView marker = s.mid(pos, 5);
        const bool br = marker == u"{cbr}";
        if (!br && marker != u"{cpx}")
            continue;
        out.append(s.mid(copied, pos - copied));
        out.append(br ? u"\n\r" : u"\n");
        copied = pos + 5;
        pos += 4;
    }
    out.append(s.mid(copied));
    return out;
}

QStringList keepListNames(QStringView list) {
    QStringList names;
    for (const QString& line : splitLines(list)) {
        const QString name = lowerCaseUnits(ClearStringTails(QStringView(line)));
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

// A kept tag loses its style and class attributes and its runs of spaces.
QString cleanKeptTag(QString tag) {
    QString lower = lowerCaseUnits(tag);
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

QStringView removedTagReplacement(QStringView tag, const TagWords& words) {
    if (words.contains(u"li") || words.contains(u"div"))
        return u"\n";
    if (words.contains(u"br"))
        return u"{cbr}";
    if (tag.contains(QLatin1Char('/')) && TagWords(tag, false).contains(u"/p"))
        return u"{cpx}";
    return {};
}

// Copies `s` to `out`, handing every tag ("<" up to its ">" within `maxTagText`) to `onTag(lt, gt)`, which
// appends what stands for it and returns where copying goes on. A "<" without its end is copied as text.
template <class OnTag> void rewriteTags(QStringView s, qsizetype maxTagText, QString& out, OnTag onTag) {
    qsizetype i = 0;
    while (true) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out.append(s.mid(i));
            return;
        }
        out.append(s.mid(i, lt - i));
        const qsizetype gt = findTagEnd(s, lt, maxTagText);
        if (gt < 0) {
            out.append(QLatin1Char('<'));
            i = lt + 1;
            continue;
        }
        i = onTag(lt, gt);
    }
}

} // namespace

QString delscripts(QString str) {
    return deleteBlocks(std::move(str), u"<script", u"</script>", true, -1);
}

QString delstyle(QString str) {
    return deleteBlocks(std::move(str), u"<style", u"</style>", false, kMaxStyleDistance);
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
    rewriteTags(s, kMaxTagTextSmart, out, [&](qsizetype lt, qsizetype gt) {
        const QStringView tag = s.mid(lt + 1, gt - lt - 1);
        const TagWords words(tag, true);
        bool kept = false;
        if (f39chbx1) {
            for (const QString& name : keep) {
                if (words.contains(name)) {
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
            out.append(removedTagReplacement(tag, words));
        }
        return gt + 1;
    });

    out = replaceLineMarkers(out);
    if (f39chbx3 && f39chbx4)
        out = trimLinesDropEmpty(out);
    else if (f39chbx3)
        out = delprobelsonendstrings(delprobelsonstartstrings(out));
    else if (f39chbx4)
        out = delstrall(out);
    if (out.endsWith(u"\r\n"))
        out.chop(2);
    return out;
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
            f.name = lowerCaseUnits(ClearStringTails(piece.left(eq)));
            if (f.name.isEmpty())
                continue;
            f.value = lowerCaseUnits(piece.mid(eq + 1));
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
    rewriteTags(s, kMaxTagText, out, [&](qsizetype lt, qsizetype gt) -> qsizetype {
        const QStringView tag = s.mid(lt + 1, gt - lt - 1);
        if (!CheckTag_NEW_V3(tag, tagName, false)) {
            out.append(s.mid(lt, gt - lt + 1));
            return gt + 1;
        }
        const AttributeFilter* deciding = nullptr;
        for (const AttributeFilter& f : filters) {
            const QString value = lowerCaseUnits(GETTagAttr(tag, f.name));
            if (!value.isEmpty() && value.contains(f.value)) {
                deciding = &f;
                break;
            }
        }
        if (!deciding)
            return gt + 1; // deleted
        qsizetype keptEnd = gt;
        if (deciding->keepWholeElement) {
            const qsizetype close = GETClosingTagEndPosInStr(s, tagName, gt + 1);
            if (close >= 0)
                keptEnd = close;
        }
        out.append(s.mid(lt, keptEnd - lt + 1));
        return keptEnd + 1;
    });
    return out;
}

} // namespace gridora::text
