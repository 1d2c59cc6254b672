#include "product/manual_matching.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/workspace.h"
#include "product/column_correspondences.h"
#include "product/title_match_colors.h"
#include "product/title_words.h"
#include "text/string_core.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace gridora::product {

namespace {

// The words of a title as they are written: runs of letters and digits.
QStringList writtenTitleWords(const QString& title) {
    QStringList words;
    forEachTitleWordSpan(
        title, [&](qsizetype begin, qsizetype end) { words.append(title.mid(begin, end - begin)); });
    return words;
}

QString comparedKey(const QString& text) {
    return text::lowerCaseUnits(text::ClearStringTails(text));
}

} // namespace

QStringList manualKeyValues(const app::Grid& grid, int keyColumn, int headerRows, bool keepEmpty) {
    QStringList values;
    if (keyColumn < 1 || keyColumn >= grid.colCount())
        return values;
    const int last = app::GETLastCellInSGColumn(grid, keyColumn);
    for (int row = std::max(1, headerRows + 1); row <= last; ++row) {
        QString value = keyCellText(grid, keyColumn, row);
        if (keepEmpty || !value.isEmpty())
            values.append(std::move(value));
    }
    return values;
}

int CountSimilarWords777888(const QString& Title1, const QString& Title2, QStringList& words,
                            QList<bool>& shared) {
    // Pairing the words of Title2 in order with the first free equal word of Title1 pairs the same words
    // of Title2 as pairing the other way round: the first min(count1, count2) copies of each word.
    const TitleWordPairs pairs = pairTitleWords(Title1, Title2);
    words = writtenTitleWords(Title2);
    shared = pairs.secondPaired;
    shared.resize(words.size(), false);
    return int(std::count(shared.begin(), shared.end(), true));
}

QList<RankedValue> rankAddedValues(const QString& mainValue, const QStringList& addedValues) {
    struct Scored {
        int score;
        int index;
    };
    std::vector<Scored> scored;
    for (int i = 0; i < addedValues.size(); ++i) {
        if (addedValues[i].isEmpty())
            continue;
        const int score = CountSimilarWords(mainValue, addedValues[i]);
        if (score > 0)
            scored.push_back({score, i});
    }
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.score != b.score ? a.score > b.score : a.index > b.index;
    });
    QList<RankedValue> ranked;
    ranked.reserve(qsizetype(scored.size()));
    for (const Scored& s : scored) {
        RankedValue v;
        v.score = s.score;
        v.value = addedValues[s.index];
        CountSimilarWords777888(mainValue, v.value, v.words, v.shared);
        ranked.append(std::move(v));
    }
    return ranked;
}

ManualMatchResult addMatchedData(app::Workspace& workspace, int slot, const app::Grid& added,
                                 const ManualMatchingSettings& settings, const QString& mainValue,
                                 const QString& addedValue, app::Notifier& notifier) {
    ManualMatchResult result;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        result.busy = true;
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return result;
    }
    const app::Grid& mainGrid = workspace.sheet(slot).grid();
    const QString mainKey = comparedKey(mainValue);
    const QString addedKey = comparedKey(addedValue);
    const int lastRow = app::GETLastRow(mainGrid);
    const int lastRow2 = app::GETLastRow(added);

    int source = 0;
    if (!addedKey.isEmpty() && settings.addedKeyColumn >= 1)
        for (int row = std::max(1, settings.addedHeaderRows + 1); row <= lastRow2 && source == 0; ++row)
            if (comparedKey(added.cellAtColRow(settings.addedKeyColumn, row)) == addedKey)
                source = row;
    if (source == 0)
        return result;

    if (!mainKey.isEmpty() && settings.mainKeyColumn >= 1)
        for (int row = std::max(1, settings.mainHeaderRows + 1); row <= lastRow; ++row)
            if (comparedKey(mainGrid.cellAtColRow(settings.mainKeyColumn, row)) == mainKey)
                result.rows.append(row);
    if (result.rows.isEmpty())
        return result;

    // The writes are worked out first, so that the edit can tell the views which cells it changes.
    struct Write {
        int row;
        int column;
        QString text;
    };
    std::vector<Write> writes;
    int firstCol = 0;
    int lastCol = 0;
    QSet<std::pair<int, int>> planned; // cells a write already fills
    const QList<ColumnCorrespondence> correspondences = usableColumnCorrespondences(settings.correspondences);
    for (int r : std::as_const(result.rows))
        for (const ColumnCorrespondence& c : correspondences) {
            const QString addedText = added.cellAtColRow(c.addedColumn, source);
            const bool filled =
                planned.contains({r, c.mainColumn}) || !mainGrid.cellIsEmptyAtColRow(c.mainColumn, r);
            if (addedText.isEmpty() || !(c.overwrite || !filled))
                continue;
            writes.push_back({r, c.mainColumn, addedText});
            planned.insert({r, c.mainColumn});
            firstCol = firstCol == 0 ? c.mainColumn : std::min(firstCol, c.mainColumn);
            lastCol = std::max(lastCol, c.mainColumn);
        }
    if (!writes.empty())
        result.changed = guard.editTable(
            app::TableExtent::block(firstCol, result.rows.front(), lastCol, result.rows.back()),
            [&writes](app::Grid& grid) {
                for (const Write& w : writes)
                    setCellWidening(grid, w.column, w.row, w.text);
                return true;
            },
            app::SnapshotPolicy::Take);
    std::vector<std::pair<int, int>> marked;
    for (const Write& w : writes)
        marked.emplace_back(w.row, w.column);
    markWrittenCells(workspace, slot, marked);
    workspace.markModified(slot);
    return result;
}

QString manualMatchResultText(const QList<int>& rows) {
    QStringList numbers;
    for (int row : rows)
        numbers.append(QString::number(row));
    return u"Данные вставлены в строки основной таблицы: "_qs +
           (numbers.isEmpty() ? u"-"_qs : numbers.join(u", "_qs));
}

} // namespace gridora::product
