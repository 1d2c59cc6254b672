/*
 * Rewrites product tables row by row: titles are reduced to SKUs or cleaned up, attribute columns
 * are gathered into one cell, and colours named in titles are copied to another column. Each tool
 * prepares its rules or column list once and hands a callback to the shared row-rewriting helpers.
 * The callback gets a row and returns a changed copy, or nothing when the row can stay as it is.
 * Column numbers count from 1 in the settings and the grid, but from 0 inside a row, hence the "-
 * 1" at each row access.
 */
#include "tools/product_text_tools.h"

#include "app/grid_primitives.h"
#include "product/color_words.h"
#include "product/sku_extraction.h"
#include "product/title_compare.h"
#include "product/title_rules.h"
#include "text/string_core.h"
#include "tools/table_tool_rows.h"

#include <QStringList>
#include <vector>

namespace gridora::tools {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

using CellRewrite = std::function<std::optional<QString>(const QString& cell)>;

// Shared by the tools that replace a title in its own column. The rewrite callback sees only the
// cell text; returning nothing or the same text leaves the row alone, while returning an empty
// string erases the cell.
void rewriteColumn(TableToolRun& run, int col, const CellRewrite& rewrite) {
    // The callback below indexes the row with col - 1, so a column outside the table is turned
    // away before any row is visited.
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

// One source column of the attribute conversion: its grid number counted from 1, whether its
// header carries the group mark, and the trimmed header text without that mark.
struct PropertyColumn {
    int column = 0;
    bool group = false;
    QString name;
};

} // namespace

void extractSkuFromTitles(TableToolRun& run, const ExtractSkuSettings& settings) {
    rewriteColumn(run, run.column(), [&](const QString& cell) {
        // Filled in by the extraction call, so it has to be read after that call.
        int score = 0;
        const QString sku = product::ExtractSKUFromTitle2(cell, score, settings.minLength);
        // Below the threshold the result is an empty string and not an empty optional, so the
        // title is erased and not kept. With a minimum of 3, a score of 2 empties the cell and a
        // score of 3 writes the SKU.
        return std::optional<QString>(score < settings.minTrustLevel ? QString() : sku);
    });
}

void cleanProductTitles(TableToolRun& run, const CleanTitlesSettings& settings) {
    // The rules are parsed once here and only referenced by the callback, so their cost does not
    // grow with the number of rows.
    product::CompareTitlesRules rules;
    product::LoadCompareTwoTitlesReplaceRules(rules, settings.rules);
    rewriteColumn(run, run.column(), [&](const QString& cell) {
        return std::optional<QString>(product::cleanTitleWords(rules, cell));
    });
}

// Works in two passes over the same column list. The first composes the target cell of each row
// from the attribute values; the optional second empties the source columns. The list is built
// from the header row before either pass, so clearing headers later cannot change which columns
// take part.
void propertiesToTable(TableToolRun& run, const PropertiesSettings& settings) {
    const app::Grid& grid = run.grid();
    const int first = std::max(settings.firstColumn, 1);
    const int target = settings.targetColumn;
    const int lastCol = app::GETLastColumn(grid);
    std::vector<PropertyColumn> columns;
    for (int c = first; c <= lastCol; ++c) {
        const QString header = grid.cellAtColRow(c, 1);
        // The mark is looked for at the very start of the untrimmed header. A group column joins
        // the list even if nothing follows the mark, because it still ends the previous group; an
        // ordinary column needs a name.
        if (header.startsWith(kGroupColumnMark))
            columns.push_back({c, true, text::ClearStringTails(header.mid(kGroupColumnMark.size()))});
        else if (const QString name = text::ClearStringTails(header); !name.isEmpty())
            columns.push_back({c, false, name});
    }
    const bool html = settings.form == PropertiesForm::HtmlTable;
    if (!columns.empty() && target >= 1) {
        // Row 1 holds the headers that name the attributes, so conversion starts at row 2 even if
        // the frame starts higher.
        rewriteRows(run, std::max(run.startRow(), 2), run.lastRow(), true,
                    [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
                        QStringList lines;
                        // A group heading waits here until an attribute with a value follows, so a
                        // group whose attributes are all empty leaves no heading behind.
                        QString heading;
                        for (const PropertyColumn& pc : columns) {
                            const QString value = cells.text(pc.column - 1);
                            // A group column replaces any heading still waiting, and its own cell
                            // text goes on a line below the group name. With headers "[GN]Size",
                            // "Width", "Height" and cells "cm", "10", "", the text form is "Size",
                            // "cm" and "Width: 10" on three lines.
                            if (pc.group) {
                                heading.clear();
                                // A mark without a name only closes the group before it: the
                                // attributes that follow are written without a heading.
                                if (pc.name.isEmpty())
                                    continue;
                                heading = html ? QStringLiteral("<tr><td colspan=\"2\"><h2>") + pc.name +
                                                     QStringLiteral("</h2></td></tr>")
                                               : pc.name;
                                if (!value.isEmpty())
                                    heading += kCrLf + value;
                                continue;
                            }
                            // Trimmed before the test, so a cell holding only blanks counts as
                            // having no value.
                            const QString v = text::ClearStringTails(value);
                            if (v.isEmpty())
                                continue;
                            if (!heading.isEmpty()) {
                                lines.append(heading);
                                heading.clear();
                            }
                            lines.append(html ? QStringLiteral("<tr><td>") + pc.name +
                                                    QStringLiteral("</td><td>") + v +
                                                    QStringLiteral("</td></tr>")
                                              : pc.name + QStringLiteral(": ") + v);
                        }
                        // A row without any attribute value gives an empty string, without the
                        // table wrapper too, and so empties a target cell that held text.
                        QString result = lines.join(kCrLf);
                        if (html && !lines.isEmpty())
                            result = QStringLiteral("<table id=\"colorline\">\r\n<tbody>\r\n") + result +
                                     QStringLiteral("\r\n</tbody>\r\n</table>");
                        if (result == cells.text(target - 1))
                            return std::nullopt;
                        return cells.withText(target - 1, result);
                    });
    }
    // After a stopped run some rows may not have been converted, and emptying their source cells
    // would lose values that were never written to the target.
    if (!settings.clearColumns || run.stopped())
        return;
    // The values converted are emptied: the group and characteristic columns in the rows converted. A
    // column's header goes too unless the column holds text in a data row the run did not convert (above
    // the start row, below the end row), which stays under it. Columns with an empty header were not
    // converted and keep everything.
    const int from = std::max(run.startRow(), 2);
    const int to = run.lastRow();
    const int tableLast = app::GETLastRow(grid);
    std::vector<int> cleared;
    std::vector<int> headerGoes;
    int headersKept = 0;
    for (const PropertyColumn& pc : columns) {
        // The target may itself be one of the source columns. It now holds the composed text, so
        // neither its cells nor its header may be emptied.
        if (pc.column == target)
            continue;
        cleared.push_back(pc.column);
        // Looks for text in the data rows before and after the converted range. With from 5, to 10
        // and a table filled to row 20 these are rows 2 to 4 and 11 to 20. If to lies above from,
        // the inner maximum makes the second range start at from, so the two ranges still cover
        // each data row once.
        bool outside = false;
        for (const auto& [a, b] : {std::pair(2, from - 1), std::pair(std::max(to, from - 1) + 1, tableLast)})
            for (int r = a; r <= b && !outside; ++r)
                outside = !grid.row(r).cellIsEmpty(pc.column - 1);
        if (outside)
            ++headersKept;
        else
            headerGoes.push_back(pc.column);
    }
    if (headersKept > 0) {
        // A single row needs the singular wording: from 5 and to 5 gives "строки 5", while from 5
        // and to 10 gives "строк 5–10".
        const QString rows = from >= to ? QStringLiteral("строки %1").arg(from)
                                        : QStringLiteral("строк %1–%2").arg(from).arg(to);
        run.addEndNote(
            QStringLiteral("Оставлен заголовок у столбцов с данными вне %1: %2").arg(rows).arg(headersKept));
    }
    // Lists only the cells that hold something, so a row with nothing to empty yields an empty
    // list and is not rewritten. The default QStringView stands for the new, empty text.
    const auto emptied = [](const app::GridRow& cells, const std::vector<int>& which) {
        std::vector<app::GridRow::CellText> changes;
        for (int c : which)
            if (!cells.cellIsEmpty(c - 1))
                changes.push_back({c - 1, QStringView()});
        return changes;
    };
    // Starts at row 1 to take the header in the same pass. With from 5, row 1 loses the headers in
    // headerGoes, rows 2 to 4 are passed over, and rows from 5 on lose the cells in cleared.
    rewriteRows(run, 1, to, false, [&](int row, const app::GridRow& cells) -> std::optional<app::GridRow> {
        if (row > 1 && row < from)
            return std::nullopt;
        const std::vector<app::GridRow::CellText> changes = emptied(cells, row == 1 ? headerGoes : cleared);
        if (changes.empty())
            return std::nullopt;
        return cells.withTexts(changes.data(), qsizetype(changes.size()));
    });
}

// Builds the starting list as one text, in the order of the array. A line is either a phrase alone
// or two parts divided by "|"; several spellings can share the right part, as "белая", "белое" and
// "white" do with "белый". Keep the order when adding lines: combinations such as "венге белый"
// stand ahead of the single words "венге" and "белый".
QString defaultColourPhrases() {
    static const char16_t* const lines[] = {u"шимо светлый белый|шимо светлый/белый",
                                            u"ясень шимо светлый",
                                            u"слоновая кость белый|слоновая кость/белый",
                                            u"шимо темный белый|шимо темный/белый",
                                            u"слоновая кость",
                                            u"бодега светлый",
                                            u"венге белый|венге/белый",
                                            u"белый серый|белый/серый",
                                            u"венге бежевый|венге/бежевый",
                                            u"слон кость|слоновая кость",
                                            u"натуральный лак",
                                            u"белый зеленый",
                                            u"белый оранжевый",
                                            u"венге",
                                            u"касцина",
                                            u"графит",
                                            u"орех",
                                            u"клен",
                                            u"зеленый",
                                            u"зеленая",
                                            u"green",
                                            u"хаки",
                                            u"бирюзовый",
                                            u"бирюзовая",
                                            u"красный",
                                            u"красная",
                                            u"red",
                                            u"коралловый",
                                            u"синий",
                                            u"синяя",
                                            u"blue",
                                            u"голубой",
                                            u"голубая",
                                            u"оранжевый",
                                            u"оранжевая",
                                            u"orange",
                                            u"серый",
                                            u"серебристый",
                                            u"серая",
                                            u"серебристая",
                                            u"gray",
                                            u"антрацит",
                                            u"фиолетовый",
                                            u"фиолетовая",
                                            u"purple",
                                            u"белый",
                                            u"белая|белый",
                                            u"белое|белый",
                                            u"белые|белый",
                                            u"золотой",
                                            u"золотистый",
                                            u"желтый",
                                            u"желтая",
                                            u"золотистая",
                                            u"yellow|желтый",
                                            u"коричневый",
                                            u"шоколадный",
                                            u"коричневая",
                                            u"шоколадная",
                                            u"brown",
                                            u"розовый",
                                            u"розовая",
                                            u"пурпурный",
                                            u"пурпурная",
                                            u"лиловый",
                                            u"лиловая",
                                            u"pink|розовый",
                                            u"многоцветный",
                                            u"многоцветная",
                                            u"разноцветный",
                                            u"разноцветная",
                                            u"бежевый",
                                            u"бежевая",
                                            u"оливковый",
                                            u"оливковая",
                                            u"white|белый",
                                            u"черный",
                                            u"черная|черный",
                                            u"черное|черный",
                                            u"черные|черный",
                                            u"black|черный",
                                            u"grey|серый",
                                            u"темный",
                                            u"ivory",
                                            u"индиго",
                                            u"капучино",
                                            u"шоколад",
                                            u"натуральный"};
    QStringList out;
    // fromUtf16 without a length reads up to the terminating zero, which the literals supply.
    for (const char16_t* line : lines)
        out.append(QString::fromUtf16(line));
    return out.join(kCrLf);
}

// The phrase table is loaded once, then each title is matched against it. Source and target are
// separate columns, so the title itself stays unless the settings name the same column for both.
void extractColours(TableToolRun& run, const ExtractColourSettings& settings) {
    product::ColorPhraseTable table;
    product::LoadColorWordsArray(table, settings.phrases);
    const int source = run.column();
    const int target = settings.targetColumn;
    // Columns count from 1; a 0 would become index -1 in the row calls below.
    if (target < 1 || source < 1)
        return;
    rewriteFrameRows(run, true, [&](int, const app::GridRow& cells) -> std::optional<app::GridRow> {
        const QString colour = product::ExtractColorFromATitle(table, cells.text(source - 1));
        // A title without a known colour keeps whatever the target holds, so entries made by hand
        // survive, in contrast to the SKU tool, which erases on a weak match. A target that
        // already shows the colour is not rewritten either.
        if (colour.isEmpty() || colour == cells.text(target - 1))
            return std::nullopt;
        return cells.withText(target - 1, colour);
    });
}

} // namespace gridora::tools
