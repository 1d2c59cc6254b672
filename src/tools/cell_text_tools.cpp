/*
 * Rewrites cell texts with a set of tools: adding text, trimming, removing repeats or tags,
 * transliterating and cutting. Most tools build a function from old text to new and hand it to one
 * of two walkers, one for the frame's column and one for whole rows. An empty optional means
 * "leave as it is", and a result equal to the old text is treated the same way, so untouched rows
 * are not replaced. Clearing column repeats walks the rows itself because it must remember the row
 * above.
 */
#include "tools/cell_text_tools.h"

#include "app/grid_primitives.h"
#include "text/html_to_text.h"
#include "text/letter_classes.h"
#include "text/random_choice.h"
#include "text/string_core.h"
#include "tools/table_tool_rows.h"

#include <QStringList>

namespace gridora::tools {

namespace {

// A rewrite of one cell: the new text, or nothing when the cell stays.
using CellRewrite = std::function<std::optional<QString>(const QString& cell)>;

// Applies `rewrite` to the frame column's cell of each frame row.
void rewriteColumn(TableToolRun& run, const CellRewrite& rewrite) {
    // Columns count from 1 here, while a row's cells count from 0, hence the "col - 1" below. With
    // a column count of 4, columns 1 to 3 are accepted and anything else makes the tool do
    // nothing.
    const int col = run.column();
    if (col < 1 || col >= run.grid().colCount())
        return;
    rewriteFrameRows(run, true, [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
        const QString old = cells.text(col - 1);
        std::optional<QString> now = rewrite(old);
        if (!now || *now == old)
            return std::nullopt;
        return cells.withText(col - 1, *now);
    });
}

// Applies `rewrite` to every cell from column 1 to the row's last filled cell of rows first..last.
void rewriteWholeRows(TableToolRun& run, int first, const CellRewrite& rewrite) {
    rewriteRows(run, first, run.lastRow(), true,
                [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
                    // For the cells "a", "", "b", "" this ends at 3: the gap in the middle is
                    // offered to the rewrite, the empty tail is not. Without it, adding text to
                    // empty cells would fill the row to its full length.
                    int last = cells.length();
                    while (last > 0 && cells.cellIsEmpty(last - 1))
                        --last;
                    QStringList texts = cells.texts();
                    bool changed = false;
                    for (int i = 0; i < last; ++i) {
                        std::optional<QString> now = rewrite(texts[i]);
                        if (now && *now != texts[i]) {
                            texts[i] = *now;
                            changed = true;
                        }
                    }
                    if (!changed)
                        return std::nullopt;
                    return app::GridRow::fromTexts(texts);
                });
}

// One cell of the add-text tool.
std::optional<QString> addedText(const QString& cell, const QString& start, const QString& end,
                                 const AddTextSettings& s) {
    // This setting wins over the one that also admits empty cells: filled cells are then left
    // alone, and an empty one receives both texts joined.
    if (s.onlyEmpty)
        return cell.isEmpty() ? std::optional<QString>(start + end) : std::nullopt;
    if (cell.isEmpty() && !s.alsoEmpty)
        return std::nullopt;
    return start + cell + end;
}

// Serves only as a comparison key and is never written to a cell.
QString trimmedLower(const QString& text) {
    return text::lowerCaseUnits(text::ClearStringTails(QStringView(text)));
}

} // namespace

void addTextToCells(TableToolRun& run, const AddTextSettings& settings, text::RandomSource& random) {
    const QString start = withLineBreaks(settings.startText);
    const QString end = withLineBreaks(settings.endText);
    if (settings.wholeTable) {
        // Every cell up to the last filled one; an empty cell there counts as empty. The texts are added
        // as they stand: no random choice in this mode.
        rewriteWholeRows(run, run.startRow(),
                         [&](const QString& cell) { return addedText(cell, start, end, settings); });
        return;
    }
    // Decided once for the run: without an opening brace in either text there is nothing to
    // choose, so the rows share the same two texts.
    const bool randomChoice =
        settings.randomWords && (start.contains(QLatin1Char('{')) || end.contains(QLatin1Char('{')));
    rewriteColumn(run, [&](const QString& cell) -> std::optional<QString> {
        if (!randomChoice)
            return addedText(cell, start, end, settings);
        // Start and end are drawn separately for each row, and before the cell is examined, so a
        // row that ends up skipped still uses the random source.
        const QString rowStart = text::elevaterandomwords(start, random);
        const QString rowEnd = text::elevaterandomwords(end, random);
        return addedText(cell, rowStart, rowEnd, settings);
    });
}

void trimCellBlanks(TableToolRun& run, const TrimBlanksSettings& settings) {
    const CellRewrite trim = [](const QString& cell) {
        return std::optional<QString>(text::ALLSpacesClear(cell));
    };
    if (settings.wholeTable)
        rewriteWholeRows(run, 1, trim);
    else
        rewriteColumn(run, trim);
}

void removeCellDuplicates(TableToolRun& run, const CellDuplicatesSettings& settings) {
    rewriteColumn(run, [&](const QString& cell) {
        return std::optional<QString>(
            text::deletedublicatewordsintext(cell, settings.separator, settings.outputSeparator));
    });
}

void clearColumnRepeats(TableToolRun& run) {
    const int col = run.column();
    if (col < 1 || col >= run.grid().colCount())
        return;
    // The first row has nothing above it; without this flag, a cell holding only blanks would
    // match the empty initial key and be cleared.
    bool first = true;
    QString above;
    rewriteFrameRows(run, true, [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
        QString value = trimmedLower(cells.text(col - 1));
        const bool repeat = !first && value == above;
        first = false;
        // The key comes from the old text even when the cell is about to be cleared, so "a", "A",
        // "a" keeps only the first. This relies on the rows being visited one after another in
        // order.
        above = std::move(value);
        if (!repeat || cells.cellIsEmpty(col - 1))
            return std::nullopt;
        return cells.withText(col - 1, QString());
    });
}

void convertHtmlToText(TableToolRun& run, const HtmlToTextSettings& settings) {
    const CellRewrite convert = [&](const QString& cell) {
        return std::optional<QString>(
            text::smartdelhtmltags(cell, settings.keptTags, true, false, true, true));
    };
    if (settings.wholeTable)
        rewriteWholeRows(run, run.startRow(), convert);
    else
        rewriteColumn(run, convert);
}

void removeGivenTags(TableToolRun& run, const RemoveTagsSettings& settings) {
    QStringList tagNames;
    // The names are prepared once, before the walk; blank lines are dropped so that no empty name
    // reaches the tag removal.
    for (const QString& line : text::splitLines(settings.tags)) {
        const QString tagName = text::ALLSpacesClear(line);
        if (!tagName.isEmpty())
            tagNames.append(tagName);
    }
    rewriteColumn(run, [&](const QString& cell) -> std::optional<QString> {
        if (tagNames.isEmpty())
            return std::nullopt;
        QString now = cell;
        // Each removal works on the result of the one before, so the order of the listed names can
        // matter.
        for (const QString& tagName : std::as_const(tagNames))
            now = text::delrandomtag_new(now, tagName);
        return now;
    });
}

void transliterateCells(TableToolRun& run) {
    rewriteColumn(run, [](const QString& cell) { return std::optional<QString>(text::rustotranslit(cell)); });
}

void cutCellTexts(TableToolRun& run, const CutTextSettings& settings) {
    // A negative length counts as 0.
    const int length = std::max(settings.length, 0);
    rewriteColumn(run, [&](const QString& cell) -> std::optional<QString> {
        const QString trimmed = text::ClearStringTails(cell);
        // A text that fits keeps its outer blanks: with length 5, " abc " measures 3 after
        // trimming and stays untouched. Only a longer one is replaced, by its trimmed and cut
        // form.
        if (trimmed.size() <= length)
            return std::nullopt;
        return cutAtCodePoint(trimmed, length);
    });
}

} // namespace gridora::tools
