#include "product/table_merge.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/thread_team.h"
#include "app/workspace.h"
#include "product/prepared_title.h"
#include "product/title_compare.h"
#include "text/string_core.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace gridora::product {

namespace {

// Added rows between two looks at the gauge and the stop request.
constexpr qint64 kExactProgressRows = 1000;
constexpr qint64 kAscProgressRows = 20;

// Tables with more data rows than this have their keys read on all cores.
constexpr int kParallelKeyRows = 20000;

// The key texts of one table's data rows (first..last), trimmed, lower-cased when `lower`.
std::vector<QString> readKeys(const app::Grid& grid, int column, int first, int last, bool lower) {
    const int count = std::max(0, last - first + 1);
    std::vector<QString> keys(static_cast<size_t>(count));
    auto readRange = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            QString key = keyCellText(grid, column, first + i);
            keys[size_t(i)] = lower ? text::lowerCaseUnits(key) : std::move(key);
        }
    };
    if (count < kParallelKeyRows || app::ThreadTeam::coreCount() < 2) {
        readRange(0, count);
        return keys;
    }
    app::ThreadTeam team(app::ThreadTeam::coreCount());
    const int parts = team.size() * 4;
    team.run(parts,
             [&](int k) { readRange(int(qint64(count) * k / parts), int(qint64(count) * (k + 1) / parts)); });
    return keys;
}

// Finds, for one added key, the main keys that match it, in main row order.
class KeyMatcher {
public:
    virtual ~KeyMatcher() = default;
    virtual void matches(const QString& addedKey, std::vector<int>& out) = 0;
};

// Equal keys (both lower-cased): a hash of the main keys to their first index, and a chain to the next
// index of the same key.
class ExactKeyMatcher final : public KeyMatcher {
public:
    explicit ExactKeyMatcher(const std::vector<QString>& mainKeys) : next_(mainKeys.size(), -1) {
        first_.reserve(qsizetype(mainKeys.size()));
        for (int j = int(mainKeys.size()) - 1; j >= 0; --j) {
            const QString& key = mainKeys[size_t(j)];
            if (key.isEmpty())
                continue;
            auto it = first_.find(key);
            if (it != first_.end()) {
                next_[size_t(j)] = it.value();
                it.value() = j;
            } else {
                first_.insert(key, j);
            }
        }
    }
    void matches(const QString& addedKey, std::vector<int>& out) override {
        out.clear();
        if (addedKey.isEmpty())
            return;
        for (int j = first_.value(addedKey, -1); j >= 0; j = next_[size_t(j)])
            out.push_back(j);
    }

private:
    QHash<QString, int> first_;
    std::vector<int> next_;
};

// The title comparison of the ASC settings. Main titles are prepared once and indexed by their words and
// their SKU; an added title is compared only with the main titles that could match it. A match by SKU
// needs the same SKU; a match by words needs every word of one of the two titles paired in the other
// (a pair sharing no word never matches): either all words of the added title occur in the main title,
// which then holds the added title's rarest word, or all words of the main title occur in the added
// title, which then holds the main title's rarest word. So the candidates are the main titles with the
// added title's SKU, those holding its rarest word, and those whose rarest word it holds; the comparison
// itself decides, so the answers are those of a scan of every pair.
class AscKeyMatcher final : public KeyMatcher {
public:
    AscKeyMatcher(const std::vector<QString>& mainKeys, const AscSettings& asc)
        : asc_(asc), comparer_(loadAscRules(asc)) {
        const size_t n = mainKeys.size();
        titles_.reserve(n);
        for (const QString& key : mainKeys)
            titles_.push_back(key.isEmpty() ? PreparedTitle() : comparer_.prepare(key));

        // Word postings in main order, and each main title filed under its rarest word.
        size_t vocabulary = 0;
        for (const PreparedTitle& t : titles_)
            for (const auto& [id, count] : t.words)
                vocabulary = std::max(vocabulary, size_t(id) + 1);
        postingStart_.assign(vocabulary + 1, 0);
        for (const PreparedTitle& t : titles_)
            for (const auto& [id, count] : t.words)
                ++postingStart_[size_t(id) + 1];
        for (size_t w = 0; w < vocabulary; ++w)
            postingStart_[w + 1] += postingStart_[w];
        postings_.resize(size_t(postingStart_.back()));
        std::vector<int> fill(postingStart_.begin(), postingStart_.end() - 1);
        std::vector<int> rarestStart(vocabulary + 1, 0);
        std::vector<int> rarest(n, -1);
        for (size_t j = 0; j < n; ++j) {
            for (const auto& [id, count] : titles_[j].words) {
                postings_[size_t(fill[size_t(id)]++)] = int(j);
                if (rarest[j] < 0 || frequency(id) < frequency(rarest[j]))
                    rarest[j] = id;
            }
            if (rarest[j] >= 0)
                ++rarestStart[size_t(rarest[j]) + 1];
        }
        for (size_t w = 0; w < vocabulary; ++w)
            rarestStart[w + 1] += rarestStart[w];
        byRarest_.resize(size_t(rarestStart.back()));
        byRarestStart_ = rarestStart;
        for (size_t j = 0; j < n; ++j)
            if (rarest[j] >= 0)
                byRarest_[size_t(rarestStart[size_t(rarest[j])]++)] = int(j);

        if (asc_.skuMatchType == SkuMatchSku || asc_.skuMatchType == SkuMatchSkuColor)
            for (size_t j = 0; j < n; ++j)
                if (titles_[j].skuId >= 0)
                    bySku_[titles_[j].skuId].push_back(int(j));
    }

    void matches(const QString& addedKey, std::vector<int>& out) override {
        out.clear();
        if (addedKey.isEmpty())
            return;
        const PreparedTitle added = comparer_.prepare(addedKey);
        candidates_.clear();
        if (auto it = bySku_.constFind(added.skuId); added.skuId >= 0 && it != bySku_.constEnd())
            candidates_.insert(candidates_.end(), it.value().begin(), it.value().end());
        if (asc_.wordsMatchType >= WordsMatchOneWay && !added.words.empty()) {
            int rarest = -1;
            bool allKnown = true;
            for (const auto& [id, count] : added.words) {
                if (!known(id)) {
                    allKnown = false; // a word no main title has: the added title is never used up
                    continue;
                }
                if (rarest < 0 || frequency(id) < frequency(rarest))
                    rarest = id;
                const int* from = byRarest_.data() + byRarestStart_[size_t(id)];
                const int* to = byRarest_.data() + byRarestStart_[size_t(id) + 1];
                candidates_.insert(candidates_.end(), from, to);
            }
            if (allKnown && rarest >= 0) {
                const int* from = postings_.data() + postingStart_[size_t(rarest)];
                const int* to = postings_.data() + postingStart_[size_t(rarest) + 1];
                candidates_.insert(candidates_.end(), from, to);
            }
        }
        std::sort(candidates_.begin(), candidates_.end());
        candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
        for (int j : candidates_)
            if (comparer_.compare(titles_[size_t(j)], added, asc_.wordsMatchType, asc_.skuMatchType,
                                  asc_.minWordsToMatch))
                out.push_back(j);
    }

private:
    bool known(int id) const { return id >= 0 && size_t(id) + 1 < postingStart_.size(); }
    int frequency(int id) const { return postingStart_[size_t(id) + 1] - postingStart_[size_t(id)]; }

    AscSettings asc_;
    TitleComparer comparer_;
    std::vector<PreparedTitle> titles_;
    std::vector<int> postingStart_; // per word id: where its main titles start in postings_
    std::vector<int> postings_;
    std::vector<int> byRarestStart_; // per word id: where the titles whose rarest word it is start
    std::vector<int> byRarest_;
    QHash<int, std::vector<int>> bySku_;
    std::vector<int> candidates_;
};

// The extent of the cells a merge wrote, for the views.
struct WrittenArea {
    int firstCol = 0, firstRow = 0, lastCol = 0, lastRow = 0;
    void add(int col, int row) {
        if (firstCol == 0) {
            firstCol = lastCol = col;
            firstRow = lastRow = row;
            return;
        }
        firstCol = std::min(firstCol, col);
        lastCol = std::max(lastCol, col);
        firstRow = std::min(firstRow, row);
        lastRow = std::max(lastRow, row);
    }
    bool empty() const { return firstCol == 0; }
};

} // namespace

QString joinMergedCell(const QString& mainText, const QString& addedText,
                       const TableMergeSettings& settings) {
    if (!settings.joinCells || mainText.isEmpty())
        return addedText;
    const QString separator = QString(settings.separator).replace(u"{br}"_qs, u"\r\n"_qs);
    return settings.joinAtStart ? addedText + separator + mainText : mainText + separator + addedText;
}

QString tableMergeReport(const TableMergeCounts& counts) {
    return u"Всего строк добавляемой таблицы обработано: "_qs + QString::number(counts.total) +
           u"\r\nСовпало по ключевым столбцам: "_qs + QString::number(counts.matched) +
           u"\r\nСтрок добавлено в низ таблицы: "_qs + QString::number(counts.added);
}

TableMergeOutcome mergeTableData(app::Workspace& workspace, int slot, const app::Grid& added,
                                 const TableMergeSettings& settings, const AscSettings& asc,
                                 app::ProgressSink& progress, app::Notifier& notifier) {
    TableMergeOutcome outcome;
    app::BusyGuard guard = workspace.tryMarkBusy(slot);
    if (!guard) {
        outcome.busy = true;
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return outcome;
    }
    outcome.ran = true;
    if (settings.highlight)
        workspace.editColours(slot, [](app::ColourMarks& marks) {
            const bool had = !marks.isEmpty();
            marks.clear();
            return had;
        });
    workspace.takeSnapshot(slot);
    app::GuardedProgress guarded(progress, guard);
    guarded.start();
    guarded.setPercent(0);

    const app::Grid& mainGrid = workspace.sheet(slot).grid();
    const bool noKey = settings.addedKeyColumn == 0 || settings.mainKeyColumn == 0;
    int lastRow = app::GETLastRow(mainGrid);
    const int lastRow2 = app::GETLastRow(added);
    const int mainFirst = std::max(1, settings.mainHeaderRows + 1);
    const int addedFirst = std::max(1, settings.addedHeaderRows + 1);
    const bool exact = settings.method == TableMergeMethod::Exact;
    const std::vector<QString> addedKeys =
        readKeys(added, noKey ? 0 : settings.addedKeyColumn, addedFirst, lastRow2, exact);
    std::unique_ptr<KeyMatcher> matcher;
    if (!noKey) {
        const std::vector<QString> mainKeys =
            readKeys(mainGrid, settings.mainKeyColumn, mainFirst, lastRow, exact);
        if (exact)
            matcher = std::make_unique<ExactKeyMatcher>(mainKeys);
        else
            matcher = std::make_unique<AscKeyMatcher>(mainKeys, asc);
    }
    const QList<ColumnCorrespondence> correspondences = usableColumnCorrespondences(settings.correspondences);
    int widest = 0;
    for (const ColumnCorrespondence& c : correspondences)
        widest = std::max(widest, c.mainColumn);

    // The run writes into a copy of the table (rows are shared until written) and hands it over in one
    // edit at the end, so that the views and the undo see one change however many cells it touched.
    app::Grid work = mainGrid;
    WrittenArea area;
    std::vector<std::pair<int, int>> marked; // (row, column)
    std::vector<app::GridRow> appended;
    std::vector<int> found;
    const qint64 total = qint64(addedKeys.size());
    app::ProgressTicker ticker(guarded, total, exact ? kExactProgressRows : kAscProgressRows);

    for (qint64 i = 0; i < total; ++i) {
        if (!ticker.tick(i) || guarded.stopped()) {
            outcome.stopped = true;
            break;
        }
        ++outcome.counts.total;
        const int s = addedFirst + int(i);
        bool matched = false;
        if (matcher) {
            matcher->matches(addedKeys[size_t(i)], found);
            for (int j : found) {
                ++outcome.counts.matched;
                matched = true;
                const int r = mainFirst + j;
                for (const ColumnCorrespondence& c : correspondences) {
                    const QString mainText = work.cellAtColRow(c.mainColumn, r);
                    if (!(c.overwrite || mainText.isEmpty() || settings.joinCells))
                        continue;
                    const QString addedText = added.cellAtColRow(c.addedColumn, s);
                    if (addedText.isEmpty())
                        continue;
                    if (settings.highlight)
                        marked.emplace_back(r, c.mainColumn);
                    QString merged = joinMergedCell(mainText, addedText, settings);
                    // The copy is handed over at the end, also after a stop: a cell it changes is a
                    // change of the table, and the undo step before the run need not be held on to.
                    if (merged != mainText)
                        guard.releaseEarlierUndo();
                    setCellWidening(work, c.mainColumn, r, merged);
                    area.add(c.mainColumn, r);
                }
            }
        }
        if (noKey || (!matched && settings.appendUnmatched)) {
            // An appended row: a fresh bottom row, filled through the same joining rule; a row that
            // received no text is not kept, and the next appended row takes its place.
            QStringList cells(widest);
            bool written = false;
            for (const ColumnCorrespondence& c : correspondences) {
                const QString addedText = added.cellAtColRow(c.addedColumn, s);
                if (addedText.isEmpty())
                    continue;
                QString& cell = cells[c.mainColumn - 1];
                cell = joinMergedCell(cell, addedText, settings);
                written = true;
            }
            if (written) {
                guard.releaseEarlierUndo();
                appended.push_back(app::GridRow::fromTexts(cells));
                ++outcome.counts.added;
            }
        }
    }

    if (!appended.empty()) {
        const int firstNew = lastRow + 1;
        const int needRows = firstNew + int(appended.size());
        if (work.rowCount() < needRows)
            work.setRowCount(needRows); // the grid grows once for all appended rows
        if (work.colCount() <= widest)
            work.setColCount(widest + 1);
        for (size_t k = 0; k < appended.size(); ++k)
            work.setRow(firstNew + int(k), std::move(appended[k]));
        area.add(1, firstNew);
        area.add(widest, needRows - 1);
    }
    if (!area.empty())
        guard.editTable(
            app::TableExtent::block(area.firstCol, area.firstRow, area.lastCol, area.lastRow),
            [&work](app::Grid& grid) {
                grid = std::move(work);
                return true;
            },
            app::SnapshotPolicy::Keep);
    markWrittenCells(workspace, slot, marked);
    workspace.markModified(slot);
    guarded.setPercent(100);
    guarded.finish();
    guard.release();
    notifier.show(tableMergeReport(outcome.counts), app::MessageKind::Information);
    return outcome;
}

QStringList SGItemsToLB(const app::Grid& grid) {
    QStringList items;
    const int last = app::GETLastColumn(grid);
    for (int col = 1; col <= last; ++col) {
        const QString header = text::ClearStringTails(grid.cellAtColRow(col, 1));
        items.append(header.isEmpty() ? u"N/A"_qs : header);
    }
    return items;
}

HeaderListMarks ColorizeF41LB1(const QString& correspondences, int mainItems, int addedItems) {
    HeaderListMarks marks;
    marks.main = QList<bool>(std::max(0, mainItems), false);
    marks.added = QList<bool>(std::max(0, addedItems), false);
    for (const QString& rawLine : text::splitLines(correspondences)) {
        const qsizetype dash = rawLine.indexOf(u'-');
        if (dash < 0)
            continue;
        auto side = [](QStringView part) {
            QString s = text::lowerCaseUnits(part);
            s.remove(u'o');
            return correspondenceColumn(text::ClearStringTails(s));
        };
        const int mainColumn = side(QStringView(rawLine).mid(dash + 1));
        const int addedColumn = side(QStringView(rawLine).left(dash));
        if (mainColumn >= 1 && mainColumn <= marks.main.size())
            marks.main[mainColumn - 1] = true;
        if (addedColumn >= 1 && addedColumn <= marks.added.size())
            marks.added[addedColumn - 1] = true;
    }
    return marks;
}

HeaderReplacement replaceMainHeaders(app::Grid& main, const app::Grid& added, int mainFrom, int addedFrom) {
    HeaderReplacement result;
    if (mainFrom < 3 || addedFrom < 3)
        return result;
    result.done = true;
    const int lastRow = app::GETLastRow(main);
    const int lastAddedColumn = app::GETLastColumn(added);
    int p = mainFrom;
    QStringList lines;
    for (int k = addedFrom; k <= lastAddedColumn; ++k) {
        const QString header = text::ClearStringTails(added.cellAtColRow(k, 1));
        if (header.isEmpty())
            continue;
        setCellWidening(main, p, 1, header);
        lines.append(QString::number(k) + u'-' + QString::number(p));
        ++p;
    }
    result.correspondences = lines.join(u"\r\n"_qs);
    // With no header placed there is nothing to make room for, and the table stays as it was; the
    // numbering column and row are never cleared either way.
    if (lines.isEmpty())
        return result;
    // The placed columns keep only their new header, and every column after them is emptied: the header
    // row ends with the last placed column, and the data rows end before the first placed one.
    main.setRow(1, main.row(1).truncated(p - 1));
    for (int row = 2; row <= lastRow; ++row)
        if (main.row(row).length() >= mainFrom)
            main.setRow(row, main.row(row).truncated(mainFrom - 1));
    return result;
}

} // namespace gridora::product
