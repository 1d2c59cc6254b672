/*
 * Compares option names, headers and cell values, and edits the option columns of a table. Texts
 * are first turned into trimmed lower-case keys, and the checks answer with colour codes in lists
 * parallel to their input. The editing commands all begin in takeColumn, which refuses a bad
 * column or a busy table, and then change cells through the guard it returns, with a snapshot for
 * undo. Two further functions turn pasted text and admin page HTML into lists of options.
 */
#include "product/product_options.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "product/product_log.h"
#include "rules/extended_replace.h"
#include "rules/prepared_rules.h"
#include "text/exception_text.h"
#include "text/html_entities.h"
#include "text/number_format.h"
#include "text/string_core.h"

namespace gridora::product {

QString optionKey(const QString& value) {
    return text::lowerCaseUnits(text::ClearStringTails(QStringView(value)));
}

namespace {

// Empty texts stay in as empty keys, so index i here is still index i of the caller's list and of
// the code lists built from it.
QStringList keys(const QStringList& texts) {
    QStringList out;
    out.reserve(texts.size());
    for (const QString& t : texts)
        out.append(optionKey(t));
    return out;
}

// A "first" item against the "second" items: 1 equal to one, 2 contained in one it does not equal, 3 both.
int firstItemCode(const QString& item, const QStringList& second) {
    // Every string contains the empty one, so without this test an empty item would be marked as
    // partial.
    if (item.isEmpty())
        return kOptionNone;
    bool exact = false;
    bool partial = false;
    for (const QString& s : second) {
        if (s.isEmpty())
            continue;
        if (s == item)
            exact = true;
        else if (s.contains(item))
            partial = true;
        // Nothing further down the list can change the answer once both kinds are found.
        if (exact && partial)
            break;
    }
    return exact ? (partial ? kOptionBoth : kOptionExact) : (partial ? kOptionPartial : kOptionNone);
}

// A "second" item against the "first" items in list order: 2 when it contains one, 1 and stop when it
// equals one.
int secondItemCode(const QString& item, const QStringList& first) {
    int code = kOptionNone;
    if (item.isEmpty())
        return code;
    for (const QString& f : first) {
        if (f.isEmpty())
            continue;
        // Equality wins over a partial hit found earlier: "red xl" against "red" and "red xl" gets
        // 2 first and then returns 1. Unlike firstItemCode, this never yields kOptionBoth.
        if (item == f)
            return kOptionExact;
        if (item.contains(f))
            code = kOptionPartial;
    }
    return code;
}

// Checks the shape only: one optional sign, then at least one digit and nothing else. "-5" and
// "+12" pass; "-", "5.0" and an empty text do not.
bool readsAsInteger(const QString& v) {
    qsizetype i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        ++i;
    if (i == v.size())
        return false;
    for (; i < v.size(); ++i) {
        if (!text::isDigitChar(v[i]))
            return false;
    }
    return true;
}

// Splits at commas, trims the parts and drops the empty ones, so "a, ,b," gives "a" and "b".
// Letter case is kept; callers that need keys fold it themselves.
QStringList commaParts(const QString& v) {
    QStringList parts;
    for (QStringView p : QStringView(v).split(u',')) {
        const QStringView t = text::ClearStringTails(p);
        if (!t.isEmpty())
            parts.append(t.toString());
    }
    return parts;
}

// The common entry of the column commands. An empty guard means refused: silently when the slot is
// no longer alive, with a warning when the column is outside 1 to colCount - 1 or the table is
// busy. The column is tested first, so a wrong column never marks the table busy.
app::BusyGuard takeColumn(app::Workspace& workspace, int slot, int column, app::Notifier& notifier) {
    if (!workspace.isAlive(slot))
        return {};
    if (column < 1 || column >= workspace.sheet(slot).grid().colCount()) {
        notifier.show(kNoOptionColumnMessage, app::MessageKind::Warning);
        return {};
    }
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard)
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
    return guard;
}

} // namespace

// The two directions use different functions because only a name can be both equal to one header
// and contained in another.
OptionColours colourOptionsAndHeaders(const QStringList& optionNames, const QStringList& headers) {
    const QStringList names = keys(optionNames);
    const QStringList heads = keys(headers);
    OptionColours c;
    for (const QString& n : names)
        c.first.append(firstItemCode(n, heads));
    for (const QString& h : heads)
        c.second.append(secondItemCode(h, names));
    return c;
}

QString OptionCheckResult::validityText() const {
    return QStringLiteral("Валидность столбца: %1/%2").arg(valid).arg(valueCodes.size());
}

// Gives each value a code by the rule of the mode and counts the exact ones. The allowed values
// are marked along the way in CommaSeparated mode, in a separate pass in WholeValues mode, and
// stay at 0 in the two number modes.
OptionCheckResult checkOptionValues(const QStringList& values, const QStringList& allowed,
                                    OptionCheckMode mode) {
    const QStringList a = keys(allowed);
    const QStringList v = keys(values);
    OptionCheckResult r;
    r.allowedCodes.fill(kOptionNone, a.size());
    QHash<QString, int> allowedIndex; // first allowed value of each text, for "С2"
    for (int i = 0; i < a.size(); ++i) {
        // When an allowed text is repeated, CommaSeparated mode marks just its first copy, while
        // allowedValuesOfCell marks every copy.
        if (!a[i].isEmpty() && !allowedIndex.contains(a[i]))
            allowedIndex.insert(a[i], i);
    }
    for (const QString& value : v) {
        int code = kOptionNone;
        if (value.isEmpty()) {
            // An empty cell counts as valid in every mode, so it also raises the valid count.
            code = kOptionExact;
        } else {
            switch (mode) {
            case OptionCheckMode::WholeValues:
                code = secondItemCode(value, a);
                break;
            case OptionCheckMode::Integer:
                // The shape test keeps out fractions that readNumber might take; readNumber must
                // still accept the digits.
                code = readsAsInteger(value) && text::readNumber(value) ? kOptionExact : kOptionNone;
                break;
            case OptionCheckMode::Fractional:
                code = text::readNumber(value) ? kOptionExact : kOptionNone;
                break;
            case OptionCheckMode::CommaSeparated:
                if (!value.contains(u',')) {
                    const auto it = allowedIndex.constFind(value);
                    if (it != allowedIndex.constEnd()) {
                        code = kOptionExact;
                        r.allowedCodes[*it] = kOptionExact;
                    }
                } else {
                    const QStringList parts = commaParts(value);
                    int found = 0;
                    for (const QString& p : parts) {
                        const auto it = allowedIndex.constFind(p);
                        if (it == allowedIndex.constEnd())
                            continue;
                        r.allowedCodes[*it] = kOptionExact;
                        ++found;
                    }
                    // With "red" and "blue" allowed, "red, blue" finds 2 of 2 and is exact, "red,
                    // green" finds 1 of 2 and is partial, and "green, grey" finds none and keeps
                    // 0. A cell of commas alone has no parts and also keeps 0.
                    if (found > 0)
                        code = found == parts.size() ? kOptionExact : kOptionPartial;
                }
                break;
            }
        }
        r.valueCodes.append(code);
        if (code == kOptionExact)
            ++r.valid;
    }
    // Seen from the allowed side, a text may equal one value and be part of another, so these
    // codes can also be kOptionBoth.
    if (mode == OptionCheckMode::WholeValues) {
        for (int i = 0; i < a.size(); ++i)
            r.allowedCodes[i] = firstItemCode(a[i], v);
    }
    return r;
}

// Looks up each comma part of one cell among the allowed values. An empty cell gives one empty
// part, which is neither found nor reported as failed.
CellAllowedValues allowedValuesOfCell(const QString& value, const QStringList& allowed) {
    const QStringList a = keys(allowed);
    CellAllowedValues r;
    r.allowedCodes.fill(kOptionNone, a.size());
    const QString v = optionKey(value);
    const QStringList parts = v.contains(u',') ? commaParts(v) : QStringList{v};
    QStringList failed;
    for (const QString& p : parts) {
        bool any = false;
        for (int i = 0; i < a.size(); ++i) {
            if (!a[i].isEmpty() && a[i] == p) {
                r.allowedCodes[i] = kOptionExact;
                // The first hit follows the order of the parts, not of the allowed list: with "a"
                // and "b" allowed, the cell "b, a" gives firstFound 1.
                if (r.firstFound < 0)
                    r.firstFound = i;
                any = true;
            }
        }
        if (!any && !p.isEmpty())
            failed.append(p);
    }
    r.failedText = failed.join(QStringLiteral("\r\n"));
    return r;
}

// Row 1 is the header, so item i of the result belongs to row i + 2. A column with nothing below
// its header gives an empty list.
QStringList optionColumnValues(const app::Grid& grid, int column) {
    QStringList out;
    const int last = app::GETLastCellInSGColumn(grid, column);
    for (int row = 2; row <= last; ++row)
        out.append(grid.cellAtColRow(column, row));
    return out;
}

QStringList optionNamesFromClipboard(const QString& clipboardText) {
    const QString gathered = rules::extendedreplace(
        clipboardText, QStringLiteral("Наименование опции (RU){get}Наименование опции (KZ)|{multiget}"),
        false, false, false);
    QStringList out;
    for (const QString& line : text::splitLines(gathered)) {
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

QList<AdminOption> optionsFromAdminPage(const QString& html) {
    const QString rows = rules::extendedreplace(
        html,
        QStringLiteral(
            "<tr class=\"ant-table-row{skip}href=\"{skip}\"{skip}</td>{get}</td>|{skip(2)}[SEP]{multiget}"),
        false, false, false);
    // The tags can go only now, because the pass above finds the rows, links and cells by them.
    const QString plain = rules::extendedreplace(rows, QStringLiteral("<{skip}>|"), false, false, false);
    QList<AdminOption> options;
    for (const QString& line : text::splitLines(plain)) {
        const qsizetype sep = line.indexOf(QLatin1String("[SEP]"));
        // The page writes "&" as "&amp;" in both the link and the name: the header gets the plain text.
        if (sep < 0)
            options.append({text::HTMLDecode3(line), QString()});
        else
            options.append({text::HTMLDecode3(line.left(sep)), text::HTMLDecode3(line.mid(sep + 5))});
    }
    return options;
}

// Rebuilds each cell that holds the value from its comma parts. For value "red", the cell "Red,
// blue,red" becomes "blue" on removal, or "Green, blue, Green" when replaced by "Green", and adds
// 2 to the count either way. An empty value matches nothing, since commaParts yields no empty
// parts.
int removeOrReplaceOptionValue(app::Workspace& workspace, int slot, int column, const QString& value,
                               const QString& replacement, bool replace, app::Notifier& notifier) {
    app::BusyGuard guard = takeColumn(workspace, slot, column, notifier);
    if (!guard)
        return -1;
    const QString key = optionKey(value);
    const QString with = text::ClearStringTails(replacement);
    int count = 0;
    const int last = app::GETLastCellInSGColumn(workspace.sheet(slot).grid(), column);
    // With no filled cell below the header, last is under 2; the maximum keeps the block from
    // ending above its first row, and the loop then does nothing.
    guard.editTable(
        app::TableExtent::block(column, 2, column, std::max(2, last)),
        [&](app::Grid& grid) {
            for (int row = 2; row <= last; ++row) {
                const QStringList parts = commaParts(grid.cellAtColRow(column, row));
                QStringList kept;
                int hits = 0;
                for (const QString& p : parts) {
                    if (optionKey(p) == key) {
                        ++hits;
                        if (replace)
                            kept.append(with);
                    } else {
                        kept.append(p);
                    }
                }
                if (hits == 0)
                    continue;
                count += hits;
                grid.setCellAtColRow(column, row, kept.join(QStringLiteral(", ")));
            }
            return count > 0;
        },
        app::SnapshotPolicy::Take);
    return count;
}

// Runs to the last row of the table rather than of the column, so the rules also see empty cells
// below the column's last value.
int replaceInOptionColumn(app::Workspace& workspace, int slot, int column, const QString& rules,
                          app::Notifier& notifier) {
    app::BusyGuard guard = takeColumn(workspace, slot, column, notifier);
    if (!guard)
        return -1;
    int count = 0;
    // A throw while the rules are prepared or run ends as a log line, an error message and -1; the
    // cells counted so far are not reported.
    try {
        // The rule-file cache is emptied once for the command, and the rules prepared once.
        const rules::PreparedRules prepared = rules::PreparedRules::prepare(rules, true);
        const int last = app::GETLastRow(workspace.sheet(slot).grid());
        guard.editTable(
            app::TableExtent::block(column, 2, column, std::max(2, last)),
            [&](app::Grid& grid) {
                for (int row = 2; row <= last; ++row) {
                    const QString before = grid.cellAtColRow(column, row);
                    const QString after = prepared.run(before, true);
                    // Only cells whose text really differs are written and counted, so a run that
                    // alters nothing reports no change to editTable.
                    if (after != before) {
                        grid.setCellAtColRow(column, row, after);
                        ++count;
                    }
                }
                return count > 0;
            },
            app::SnapshotPolicy::Take);
    } catch (...) {
        qCWarning(productLog) << "option column replace failed:" << text::currentExceptionText();
        notifier.show(QStringLiteral("Замена не выполнена: ") + text::currentExceptionText(),
                      app::MessageKind::Error);
        return -1;
    }
    return count;
}

bool deleteOptionColumn(app::Workspace& workspace, int slot, int column, app::Notifier& notifier) {
    app::BusyGuard guard = takeColumn(workspace, slot, column, notifier);
    if (!guard)
        return false;
    // The extent is the whole table because every column to the right of the deleted one shifts.
    guard.editTable(
        app::TableExtent::wholeTable(),
        [column](app::Grid& grid) { return app::DeleteSGColumn(grid, column); }, app::SnapshotPolicy::Take);
    return true;
}

bool setOptionHeader(app::Workspace& workspace, int slot, int column, const QString& optionName,
                     app::Notifier& notifier) {
    app::BusyGuard guard = takeColumn(workspace, slot, column, notifier);
    if (!guard)
        return false;
    // The edit is reported as a change even when the header already held this text.
    guard.editTable(
        app::TableExtent::cell(column, 1),
        [&](app::Grid& grid) {
            grid.setCellAtColRow(column, 1, optionName);
            return true;
        },
        app::SnapshotPolicy::Take);
    return true;
}

} // namespace gridora::product
