/*
 * Checks a table column against a dictionary of property values and can replace synonyms by the
 * main spelling. The dictionary text is parsed into entries with an index by lower-case text,
 * markPropertyColumn works out marks and replacements without touching the table, and
 * runPropertyValidation then applies them under a busy guard. The remaining functions search the
 * dictionary text itself, loosely over letters and digits or for an exact fragment.
 */
#include "product/property_validation.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "text/letter_classes.h"
#include "text/string_core.h"

#include <QSet>
#include <algorithm>

namespace gridora::product {

// Each line becomes an entry whose first kept element is the canonical value and whose others are
// its synonyms. A line with no usable element adds no entry.
PropertyDictionary LoadPropertiesValidatorDataFromStr(const QString& Str) {
    PropertyDictionary d;
    const QStringList lines = text::splitLines(Str);
    for (const QString& line : lines) {
        QStringList lower;
        QStringList written;
        for (QStringView part : QStringView(line).split(u'|')) {
            const QStringView element = text::ClearStringTails(part);
            if (element.isEmpty())
                continue;
            const QString folded = text::lowerCaseUnits(element);
            // A "no brand" element is skipped, so in "No brand|Acme" the canonical value is
            // "Acme".
            if (folded == u"no brand")
                continue;
            QString kept = element.toString();
            // Done after the split, so that "A{sep}B" stays one element and is stored as "A|B".
            kept.replace(QLatin1String("{sep}"), QLatin1String("|"));
            written.append(kept);
            lower.append(text::lowerCaseUnits(kept));
        }
        if (lower.isEmpty())
            continue;
        const int entry = int(d.entries.size());
        for (int i = 0; i < lower.size(); ++i) {
            auto it = d.index.find(lower[i]);
            // The first place of a text wins, within a line and across lines. In "Red|red|scarlet"
            // the key "red" stays at element 0, so it remains canonical and is not its own
            // synonym.
            if (it == d.index.end())
                d.index.insert(lower[i], PropertyDictionary::Place{entry, i});
        }
        // Both lists grow together, because the entry number in the index is used for either of
        // them.
        d.entries.append(lower);
        d.originalCase.append(written);
    }
    return d;
}

PropertyDictionary::Match PropertyDictionary::lookup(const QString& cellText) const {
    const QStringView trimmed = text::ClearStringTails(QStringView(cellText));
    if (trimmed.isEmpty())
        return {Kind::Empty, -1};
    const auto it = index.constFind(text::lowerCaseUnits(trimmed));
    if (it == index.constEnd())
        return {Kind::Unmatched, -1};
    return {it->element == 0 ? Kind::Canonical : Kind::Synonym, it->entry};
}

// Only reads the grid. Item i of marks belongs to row i + 2, and a table with no row below the
// header gives an empty result.
PropertyColumnMarks markPropertyColumn(const app::Grid& grid, int column,
                                       const PropertyDictionary& dictionary, PropertyCommand command) {
    PropertyColumnMarks out;
    const int last = app::GETLastRow(grid);
    if (last < 2)
        return out;
    out.marks.resize(last - 1);
    for (int row = 2; row <= last; ++row) {
        const QString cell = grid.cellAtColRow(column, row);
        const PropertyDictionary::Match m = dictionary.lookup(cell);
        char mark = 0;
        switch (m.kind) {
        case PropertyDictionary::Kind::Empty:
            mark = kMarkEmpty;
            break;
        case PropertyDictionary::Kind::Canonical:
            mark = kMarkCanonical;
            break;
        case PropertyDictionary::Kind::Synonym:
            // Only the replace command queues a new text; a check merely marks the synonym.
            if (command == PropertyCommand::Replace) {
                mark = kMarkReplaced;
                out.replacements.append({row, dictionary.canonicalAsWritten(m.entry)});
            } else {
                mark = kMarkSynonymChecked;
            }
            break;
        case PropertyDictionary::Kind::Unmatched:
            mark = kMarkUnmatched;
            out.unmatched.append({cell, row});
            break;
        }
        out.marks[row - 2] = mark;
    }
    return out;
}

// An already empty set of marks is reported as unchanged.
void clearColourMarks(app::Workspace& workspace, int slot) {
    workspace.editColours(slot, [](app::ColourMarks& marks) {
        if (marks.isEmpty())
            return false;
        marks.clear();
        return true;
    });
}

PropertyValidationResult runPropertyValidation(app::Workspace& workspace, int slot, int column,
                                               const QString& dictionaryText, PropertyCommand command,
                                               app::Notifier& notifier) {
    PropertyValidationResult result;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        if (workspace.isAlive(slot))
            notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return result;
    }
    // The old marks go before the column is tested, so a command refused for its column still
    // clears them. In that case done is not set.
    clearColourMarks(workspace, slot);
    const app::Grid& grid = workspace.sheet(slot).grid();
    if (column < 1 || column >= grid.colCount()) {
        notifier.show(command == PropertyCommand::Check ? kCheckColumnMessage : kReplaceColumnMessage,
                      app::MessageKind::Warning);
        return result;
    }
    const PropertyDictionary dictionary = LoadPropertiesValidatorDataFromStr(dictionaryText);
    // Everything is worked out before the edit; the row numbers stay valid because the edit only
    // rewrites cell texts.
    PropertyColumnMarks marks = markPropertyColumn(grid, column, dictionary, command);
    if (command == PropertyCommand::Replace) {
        // There are last - 1 marks, so adding 1 gives the last row back; for an empty list the
        // maximum below keeps the block at row 2.
        const int last = 1 + int(marks.marks.size());
        guard.editTable(
            app::TableExtent::block(column, 2, column, std::max(2, last)),
            [&](app::Grid& g) {
                for (const auto& [row, canonical] : marks.replacements)
                    g.setCellAtColRow(column, row, canonical);
                return !marks.replacements.isEmpty();
            },
            app::SnapshotPolicy::Take);
        // The replace counts as a change of the tab even when no cell needed it.
        workspace.markModified(slot);
        result.replaced = int(marks.replacements.size());
    }
    if (!marks.marks.isEmpty()) {
        workspace.editColours(slot, [&](app::ColourMarks& colours) {
            for (int i = 0; i < marks.marks.size(); ++i)
                colours.setCode(i + 2, column, marks.marks[i]);
            return true;
        });
    }
    result.unmatched = std::move(marks.unmatched);
    result.done = true;
    return result;
}

// Drops spaces and punctuation so that they can't prevent a hit, but keeps "|" and line breaks.
QString MakeSearchableStr(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (text::isLetterChar(c) || text::isDigitChar(c) || c == u'|' || c == u'\r' || c == u'\n')
            out.append(c);
    }
    return out;
}

// Searches for the whole text, then for ever shorter pieces down to two characters, so lines
// sharing a longer piece come first. For "abcd" the pieces are "abcd", "abc", "ab" with fromEnd,
// otherwise "abcd", "bcd", "cd". A line is listed once, at its longest hit.
QList<FoundLine> F60SmartSearch(const QString& SearchStr, const QString& dictionary, bool fromEnd) {
    QList<FoundLine> found;
    const QStringList lines = text::splitLines(dictionary);
    // The searchable text of each line joined by LF, with the start of each line, so that an occurrence
    // is given the line the dictionary split puts it on.
    QString joined;
    QList<qsizetype> starts;
    for (const QString& line : lines) {
        starts.append(joined.size());
        joined += text::lowerCaseUnits(MakeSearchableStr(line));
        joined += u'\n';
    }
    QString s = text::lowerCaseUnits(MakeSearchableStr(SearchStr));
    QSet<int> seen;
    while (s.size() > 1) {
        for (qsizetype at = joined.indexOf(s); at >= 0; at = joined.indexOf(s, at + 1)) {
            // The line of a hit is the last one starting at or before it: with starts 0, 6, 10 and
            // a hit at 7, upper_bound points to index 2, so n is 1.
            const int n = int(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin()) - 1;
            if (seen.contains(n))
                continue;
            seen.insert(n);
            found.append({n >= 0 && n < lines.size() ? lines[n] : s, n});
        }
        if (fromEnd)
            s.chop(1);
        else
            s.remove(0, 1);
    }
    return found;
}

qsizetype findInDictionaryText(const QString& text, const QString& needle, qsizetype from) {
    // Qt would find an empty needle at once and would count a negative start from the end of the
    // text, so both are answered with "not found".
    if (needle.isEmpty() || from < 0)
        return -1;
    return text::lowerCaseUnits(text).indexOf(text::lowerCaseUnits(needle), from);
}

} // namespace gridora::product
