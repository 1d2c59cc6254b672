#include "rules/element_arrays.h"

#include "rules/boundaried_part.h"
#include "rules/extract_support.h"
#include "rules/growth_limit.h"
#include "text/string_core.h"

#include <QHash>

namespace gridora::rules {

namespace {

constexpr QStringView kDefaultTemplate = u"{TEXTTOPASTE} {ELEMENT}";

struct Bounds {
    QString start;
    QString end;
};

// A "[X]start(*)end[/X]" block of the rule line; empty texts without "(*)".
Bounds readBounds(const QString& line, const QString& open, const QString& close) {
    const QString block = GETBoundariedPartOfTheString(line, open, close);
    const qsizetype star = detail::findExact(block, u"(*)");
    if (star < 0)
        return {};
    return {detail::expandLineMarkers(block.first(star)), detail::expandLineMarkers(block.mid(star + 3))};
}

// Calls onElement(start, end) for every element of str in text order, end exclusive.
template <typename F> void forEachElement(QStringView str, const Bounds& element, F&& onElement) {
    qsizetype from = 0;
    while (true) {
        const qsizetype start = detail::findExact(str, element.start, from);
        if (start < 0)
            return;
        const qsizetype endAt = detail::findExact(str, element.end, start + element.start.size());
        // Without an end text after this start there is none after any later start either.
        if (endAt < 0)
            return;
        const qsizetype end = endAt + element.end.size();
        onElement(start, end);
        from = end;
    }
}

QStringView keyOf(QStringView elementText, const Bounds& key) {
    const qsizetype begin = detail::findExact(elementText, key.start);
    if (begin < 0)
        return {};
    const qsizetype start = begin + key.start.size();
    const qsizetype end = detail::findExact(elementText, key.end, start);
    return end < 0 ? QStringView() : elementText.mid(start, end - start);
}

// The key as compared: trimmed and lower-cased unit by unit, into a buffer reused from element to element.
void setMatchingKey(QString& buffer, QStringView key) {
    const QStringView trimmed = text::ClearStringTails(key);
    buffer.resize(trimmed.size());
    QChar* out = buffer.data();
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        out[i] = text::lowerUnit(trimmed[i]);
}

// The paste template split at "{TEXTTOPASTE}" and "{ELEMENT}" once per call. It is filled in one pass, so
// that a value holding the other marker is never filled in again.
class PasteTemplate {
public:
    explicit PasteTemplate(QStringView templ) {
        constexpr QStringView kText = u"{TEXTTOPASTE}";
        constexpr QStringView kElement = u"{ELEMENT}";
        qsizetype copied = 0;
        for (qsizetype i = templ.indexOf(u'{'); i >= 0; i = templ.indexOf(u'{', i)) {
            const QStringView rest = templ.mid(i);
            const bool text = rest.startsWith(kText);
            if (!text && !rest.startsWith(kElement)) {
                ++i;
                continue;
            }
            addLiteral(templ.mid(copied, i - copied));
            pieces_.append({text ? Part::Text : Part::Element, {}});
            (text ? texts_ : elements_) += 1;
            i += text ? kText.size() : kElement.size();
            copied = i;
        }
        addLiteral(templ.mid(copied));
    }

    qsizetype filledLength(qsizetype textLength, qsizetype elementLength) const {
        return fixed_ + texts_ * textLength + elements_ * elementLength;
    }

    void appendFilled(QString& out, QStringView textToPaste, QStringView element) const {
        for (const Piece& piece : pieces_)
            out.append(piece.part == Part::Literal ? QStringView(piece.literal)
                       : piece.part == Part::Text  ? textToPaste
                                                   : element);
    }

private:
    enum class Part { Literal, Text, Element };
    struct Piece {
        Part part;
        QString literal;
    };

    void addLiteral(QStringView literal) {
        if (literal.isEmpty())
            return;
        pieces_.append({Part::Literal, literal.toString()});
        fixed_ += literal.size();
    }

    QList<Piece> pieces_;
    qsizetype fixed_ = 0;
    qsizetype texts_ = 0;
    qsizetype elements_ = 0;
};

// ALLSpacesClear, sharing the text itself when it has a single line and nothing to trim.
QString trimmedLines(const QString& text) {
    if (text.contains(u'\r') || text.contains(u'\n'))
        return text::ALLSpacesClear(text);
    const QStringView trimmed = text::ClearStringTails(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

} // namespace

ElementsArrayDATA CreateElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& ParamStr) {
    const Bounds element =
        readBounds(ParamStr, QStringLiteral("[ELEMENTGRAN]"), QStringLiteral("[/ELEMENTGRAN]"));
    const Bounds key = readBounds(ParamStr, QStringLiteral("[KEYGRAN]"), QStringLiteral("[/KEYGRAN]"));
    ElementsArrayDATA result;
    if (element.start.isEmpty() || element.end.isEmpty())
        return result;
    forEachElement(Str, element, [&](qsizetype start, qsizetype end) {
        const QStringView text = QStringView(Str).mid(start, end - start);
        result.append({text.toString(), keyOf(text, key).toString()});
    });
    return result;
}

QString PasteElementsArrayDATAStrForReplFUNction(const QString& Str, const QString& ParamStr,
                                                 const ElementsArrayDATA& DATAStr, int /*PasteMode*/) {
    // The stored texts, trimmed line by line, by key in array order.
    QList<QString> texts;
    QString k;
    QHash<QString, QList<qsizetype>> byKey;
    texts.reserve(DATAStr.size());
    byKey.reserve(DATAStr.size());
    for (const ElementArrayEntry& entry : DATAStr) {
        QString text = trimmedLines(entry.text);
        if (text.isEmpty())
            continue;
        setMatchingKey(k, entry.key);
        byKey[k].append(texts.size());
        texts.append(std::move(text));
    }
    const Bounds element =
        readBounds(ParamStr, QStringLiteral("[ELEMENTGRAN]"), QStringLiteral("[/ELEMENTGRAN]"));
    const Bounds key = readBounds(ParamStr, QStringLiteral("[KEYGRAN]"), QStringLiteral("[/KEYGRAN]"));
    if (element.start.isEmpty() || element.end.isEmpty() || texts.isEmpty())
        return Str;
    QString templ = detail::expandLineMarkers(
        GETBoundariedPartOfTheString(ParamStr, QStringLiteral("[TEMPLATE]"), QStringLiteral("[/TEMPLATE]")));
    if (detail::findExact(templ, u"{TEXTTOPASTE}") < 0)
        templ = kDefaultTemplate.toString();

    const PasteTemplate filler(templ);

    // Every matching element is planned with the stored texts it takes, then the text is written once.
    detail::Splices plan(Str.size());
    QList<const QList<qsizetype>*> matchesOf;
    forEachElement(Str, element, [&](qsizetype start, qsizetype end) {
        setMatchingKey(k, keyOf(QStringView(Str).mid(start, end - start), key));
        if (k.isEmpty())
            return;
        const auto found = byKey.constFind(k);
        if (found == byKey.constEnd())
            return;
        qsizetype length = end - start;
        // Each further match wraps the ones before, so a few matches of one key multiply the element.
        for (qsizetype index : *found) {
            length = filler.filledLength(texts[index].size(), length);
            checkRuleGrowth(length, Str.size());
        }
        plan.add(start, end, length, matchesOf.size());
        matchesOf.append(&*found);
    });
    QString current;
    QString next;
    return plan.apply(Str, [&](QString& out, const detail::Splices::Splice& s) {
        const QStringView elementText = QStringView(Str).mid(s.start, s.end - s.start);
        const QList<qsizetype>& matches = *matchesOf[s.tag];
        if (matches.size() == 1) {
            filler.appendFilled(out, texts[matches.first()], elementText);
            return;
        }
        // Every further match wraps the result of the ones before it.
        current = elementText.toString();
        for (qsizetype index : matches) {
            next.resize(0);
            filler.appendFilled(next, texts[index], current);
            current.swap(next);
        }
        out.append(current);
    });
}

QString elementsArrayDATAToText(const ElementsArrayDATA& Elements) {
    QString out;
    for (const ElementArrayEntry& entry : Elements) {
        out.append(u"[ARRAYDATAELEMENT][ELEMENTTEXT]");
        out.append(entry.text);
        out.append(u"[/ELEMENTTEXT][KEYVALUE]");
        out.append(entry.key);
        out.append(u"[/KEYVALUE][/ARRAYDATAELEMENT]");
    }
    return out;
}

} // namespace gridora::rules
