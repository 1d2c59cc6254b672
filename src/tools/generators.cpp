/*
 * Builds text from grid rows for two tools. generateDescriptions fills the pattern from each row's
 * cells, then resolves the random choices and hands the new row back to rewriteFrameRows.
 * generateGroupLinks only reads the grid: it gathers one text over all rows, passes it to the
 * clipboard callback and reports through the run's notifier. Both treat cells as trimmed text, and
 * columns count from 1.
 */
#include "tools/generators.h"

#include "app/notifier.h"
#include "text/random_choice.h"
#include "text/string_core.h"
#include "tools/table_tool_rows.h"

#include <optional>

namespace gridora::tools {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString trimmed(const QString& text) {
    return text::ClearStringTails(text);
}

// A decimal integer after trimming (optional sign), or nothing.
std::optional<qint64> wholeNumber(const QString& text) {
    // The loop admits only ASCII digits and a leading sign, so "12 3" and "1.5" give nothing. A
    // lone sign passes the loop but fails in toInt, as does a number beyond the int range.
    const QString t = trimmed(text);
    if (t.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'))))
            return std::nullopt;
    }
    bool ok = false;
    const int value = t.toInt(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

QString fillDescriptionPattern(const QString& pattern, const app::Grid& grid, int row, bool& valid) {
    static const QString open = QStringLiteral("{CELL(");
    static const QString close = QStringLiteral(")}");
    valid = true;
    QString out;
    out.reserve(pattern.size());
    qsizetype from = 0;
    while (from < pattern.size()) {
        const qsizetype at = pattern.indexOf(open, from);
        if (at < 0)
            break;
        // An opening mark without a closing one ends the scan, and the rest of the pattern is
        // copied as it stands.
        const qsizetype end = pattern.indexOf(close, at + open.size());
        if (end < 0)
            break;
        out += QStringView(pattern).mid(from, at - from);
        const std::optional<qint64> col = wholeNumber(pattern.mid(at + open.size(), end - at - open.size()));
        QString value;
        // Valid columns run from 1 to colCount() - 1. Anything else leaves value empty and so
        // takes the same path as an empty cell: the placeholder vanishes and valid turns false,
        // but the remaining placeholders are still filled.
        if (col && *col >= 1 && *col < grid.colCount())
            value = trimmed(grid.cellAtColRow(int(*col), row));
        if (value.isEmpty())
            valid = false;
        out += value;
        // Scanning resumes in the pattern, not in the output. In "{CELL(2)} x" the number is at 6,
        // the closing mark at 7, and from becomes 9, leaving " x" for the tail.
        from = end + close.size();
    }
    out += QStringView(pattern).mid(from);
    return out;
}

QList<int> generateDescriptions(TableToolRun& run, const DescriptionSettings& settings,
                                text::RandomSource& random) {
    QList<int> invalid;
    const int col = run.column();
    if (col < 1)
        return invalid;
    const app::Grid& grid = run.grid();
    rewriteFrameRows(run, true, [&](int row, const app::GridRow& cells) -> std::optional<app::GridRow> {
        bool valid = true;
        QString text = fillDescriptionPattern(settings.pattern, grid, row, valid);
        // Recorded before the checks below, so a row is reported even if it is then left
        // unchanged.
        if (!valid)
            invalid.append(row);
        if (!valid && settings.skipInvalid)
            return std::nullopt;
        // The row is addressed from 0 here, while the run's column counts from 1, hence col - 1.
        if (!settings.overwrite && !trimmed(cells.text(col - 1)).isEmpty())
            return std::nullopt;
        // Choices are resolved after the cells are inserted, so a "{a|b}" that came from a cell is
        // resolved too. Rows skipped above never get here and draw nothing from random.
        if (text.contains(QLatin1Char('{')))
            text = text::elevaterandomwords(text, random);
        return cells.withText(col - 1, text);
    });
    return invalid;
}

QString groupPagesCutMessage(const QString& groups) {
    return QStringLiteral("Слишком много страниц в рубриках: ") + groups +
           QStringLiteral(". Для каждой из них созданы ссылки только на первые ") +
           QString::number(kGroupPagesMax) + QStringLiteral(" страниц.");
}

QString generateGroupLinks(TableToolRun& run, const GroupLinksSettings& settings,
                           const std::function<void(const QString&)>& putOnClipboard) {
    const app::Grid& grid = run.grid();
    const qint64 perPage = settings.perPage == 0 ? 10 : settings.perPage;
    QString output;
    QStringList cut;
    for (int row = run.startRow(); row <= run.lastRow(); ++row) {
        // A stop ends the loop but not the function: the blocks gathered so far still go to the
        // clipboard.
        if (!run.rowDone(row)) {
            run.markStopped();
            break;
        }
        const QString name = trimmed(grid.cellAtColRow(run.column(), row));
        if (name.isEmpty())
            continue;
        if (!output.isEmpty())
            output += kCrLf + kCrLf;
        output += QStringLiteral("[GROUP]:") + name;
        const std::optional<qint64> count = wholeNumber(grid.cellAtColRow(settings.countColumn, row));
        // The heading is already written, so a group without a usable count, or with a negative
        // perPage, appears with no links under it.
        if (!count || perPage <= 0)
            continue;
        // Rounds up: 25 items at 12 per page give (25 + 11) / 12 = 3 pages. A count of zero or
        // less gives none. The sum is 64-bit, so adding two int-sized values cannot overflow.
        qint64 pages = *count > 0 ? (*count + perPage - 1) / perPage : 0;
        if (pages > kGroupPagesMax) {
            pages = kGroupPagesMax;
            cut.append(name);
        }
        const QString url = trimmed(grid.cellAtColRow(settings.urlColumn, row));
        if (url.isEmpty())
            continue;
        // The page number goes in first, so that a "{num}" inside the URL stays as it is.
        for (qint64 p = 1; p <= pages; ++p)
            output += kCrLf + QString(settings.linkPattern)
                                  .replace(QStringLiteral("{num}"), QString::number(p))
                                  .replace(QStringLiteral("[URL]"), url);
    }
    if (!output.isEmpty()) {
        putOnClipboard(output);
        run.notifier().show(kGroupLinksCopiedMessage, app::MessageKind::Information);
    }
    if (!cut.isEmpty())
        run.notifier().show(groupPagesCutMessage(cut.join(QStringLiteral(", "))), app::MessageKind::Warning);
    return output;
}

} // namespace gridora::tools
