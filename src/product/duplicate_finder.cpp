/*
 * Finds titles of one table column that share words, lets rows be filed as duplicates of a parent
 * row, and writes a mark into the table for them. getData reads the titles, turns each into sorted
 * word ids and then computes the colour codes. candidates compares one title with the others,
 * F52AddDup files a chosen row in a group, and markDuplicatesInTab writes the groups out. titles_
 * and words_ run in parallel by index, while groups hold grid rows, which fit the table only at
 * the remembered revision.
 */
#include "product/duplicate_finder.h"

#include "app/grid_primitives.h"
#include "app/notifier.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "product/duplicate_matching.h"
#include "product/title_chars.h"
#include "product/title_words.h"
#include "text/letter_classes.h"
#include "text/string_core.h"

#include <algorithm>

namespace gridora::product {

namespace {

// Colour words that stay in the comparison when words with Russian letters are left out. Repeats
// do no harm, since the lines end up in a set.
const char16_t* const kDefaultKeepColours[] = {
    u"шимо",       u"ясень",       u"дуб",          u"темный",       u"слон",         u"слоновая",
    u"бодега",     u"светлый",     u"венге",        u"бежевый",      u"кость",        u"венге",
    u"касцина",    u"графит",      u"орех",         u"клен",         u"зеленый",      u"зеленая",
    u"хаки",       u"бирюзовый",   u"бирюзовая",    u"красный",      u"красная",      u"коралловый",
    u"синий",      u"синяя",       u"голубой",      u"голубая",      u"оранжевый",    u"оранжевая",
    u"серый",      u"серебристый", u"серая",        u"серебристая",  u"антрацит",     u"фиолетовый",
    u"фиолетовая", u"белый",       u"белая",        u"белое",        u"белые",        u"золотой",
    u"золотистый", u"желтый",      u"желтая",       u"золотистая",   u"коричневый",   u"шоколадный",
    u"коричневая", u"шоколадная",  u"розовый",      u"розовая",      u"пурпурный",    u"пурпурная",
    u"лиловый",    u"лиловая",     u"многоцветный", u"многоцветная", u"разноцветный", u"разноцветная",
    u"бежевый",    u"бежевая",     u"оливковый",    u"оливковая",    u"черный",       u"черная",
    u"черное",     u"черные",      u"темный",       u"индиго",       u"капучино",     u"латте",
    u"шоколад",    u"натуральный",
};

// Each line becomes one entry, compared later with single title words.
void addKeepLines(QSet<QString>& keep, const QString& text) {
    for (const QString& line : text::splitLines(text)) {
        const QString word = text::lowerCaseUnits(text::ClearStringTails(line));
        if (!word.isEmpty())
            keep.insert(word);
    }
}

bool hasRussianLetter(QStringView word) {
    return std::any_of(word.begin(), word.end(), [](QChar c) { return text::isRusLetterChar(c); });
}

} // namespace

DuplicateFinderSettings::DuplicateFinderSettings() : keepColoursText(defaultKeepColoursText()) {}

QString defaultKeepColoursText() {
    QStringList lines;
    for (const char16_t* word : kDefaultKeepColours)
        lines.append(QString::fromUtf16(word));
    return lines.join(QLatin1String("\r\n"));
}

// For 3 shared words, 5 words in the longer title and row 12 the line starts with "3|5|12| ".
QString DuplicateCandidate::line() const {
    return QString::number(sharedWords) + QLatin1Char('|') + QString::number(longer) + QLatin1Char('|') +
           QString::number(row) + QLatin1String("| ") + title;
}

// The question comes before anything is changed, so answering No keeps the titles and groups. The
// words must be built before the colouring, which reads them. A stopped colouring still returns
// true, as the titles are loaded by then.
bool DuplicateFinder::getData(const app::Workspace& workspace, int slot,
                              const DuplicateFinderSettings& settings, app::Notifier& notifier,
                              app::ProgressSink& progress) {
    if (!workspace.isAlive(slot))
        return false;
    if (!titles_.isEmpty() && notifier.show(kDuplicateResetQuestion, app::MessageKind::Confirmation,
                                            app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return false;
    readTitles(workspace.sheet(slot).grid(), slot, settings, workspace.revision(slot));
    if (titleCount() > kDuplicateAdviceTitles)
        notifier.show(kDuplicateSizeAdvice, app::MessageKind::Information);
    BuildF52WordsDataArray(settings);
    ColorizeListBox1(progress);
    return true;
}

// Everything is cleared before the column is checked, so an invalid column leaves an empty finder
// rather than the titles of an earlier table.
void DuplicateFinder::readTitles(const app::Grid& grid, int slot, const DuplicateFinderSettings& settings,
                                 quint64 revision) {
    slot_ = slot;
    revision_ = revision;
    titles_.clear();
    words_.clear();
    wordIds_.clear();
    groups_.clear();
    const int column = settings.titleColumn;
    if (column < 1 || column >= grid.colCount())
        return;
    const int last = app::getlastcellinrow(grid, column);
    // Row 0 is never read: with 1 header row reading starts at row 2, and a negative setting still
    // starts at 1. Empty cells are skipped, so an index in titles_ is not a row number.
    for (int row = std::max(1, settings.headerRows + 1); row <= last; ++row) {
        const QString text = text::ClearStringTails(grid.cellAtColRow(column, row));
        if (!text.isEmpty())
            titles_.append({text, row, false, 0});
    }
}

int DuplicateFinder::intern(const QString& word) {
    auto it = wordIds_.constFind(word);
    if (it != wordIds_.constEnd())
        return it.value();
    // Ids are dense, from 0 to size - 1, which lets ColorizeListBox1 pass the map's size as the
    // vocabulary.
    const int id = int(wordIds_.size());
    wordIds_.insert(word, id);
    return id;
}

// Returns the distinct word ids in ascending order with their counts; total includes repeats. Ids
// 4, 1, 4 become the counts (1, 1), (4, 2) and the total 3. F52CountSimilarWords depends on that
// order.
DuplicateFinder::Words DuplicateFinder::titleWords(const QString& title, bool latinOnly,
                                                   const QSet<QString>& keep) {
    std::vector<int> ids;
    const qsizetype n = title.size();
    qsizetype i = 0;
    while (i < n) {
        if (!isTitleWordChar(title[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && isTitleWordChar(title[end]))
            ++end;
        QString word = text::lowerCaseUnits(QStringView(title).mid(i, end - i));
        i = end;
        // Tested on the lower-cased word before its letters are changed below, because both the
        // keep set and the Russian-letter test refer to the title's own spelling.
        if (latinOnly && !keep.contains(word) && hasRussianLetter(word))
            continue;
        for (QChar& c : word)
            c = foldYo(c);
        ids.push_back(intern(ReplaceRUtoENSimillarChars(word)));
    }
    Words words;
    words.total = int(ids.size());
    std::sort(ids.begin(), ids.end());
    for (int id : ids) {
        if (!words.counts.empty() && words.counts.back().first == id)
            ++words.counts.back().second;
        else
            words.counts.emplace_back(id, 1);
    }
    return words;
}

// Ids are given out afresh, so all titles must be rebuilt together; ids from two runs can't be
// compared. The keep lists matter only with latinOnly, since otherwise no word is dropped.
void DuplicateFinder::BuildF52WordsDataArray(const DuplicateFinderSettings& settings) {
    words_.clear();
    wordIds_.clear();
    QSet<QString> keep;
    if (settings.latinOnly) {
        if (settings.keepListedColours)
            addKeepLines(keep, settings.keepColoursText);
        if (settings.keepListedWords)
            addKeepLines(keep, settings.keepWordsText);
    }
    words_.reserve(size_t(titles_.size()));
    for (const DuplicateTitle& t : titles_)
        words_.push_back(titleWords(t.text, settings.latinOnly, keep));
}

// Titles filed as duplicates keep their mark code and are passed on as skipped; the others start
// again from 0. Returns false when the matching did not complete.
bool DuplicateFinder::ColorizeListBox1(app::ProgressSink& progress) {
    progress.start();
    progress.setPercent(0);
    const int n = titleCount();
    for (DuplicateTitle& t : titles_)
        if (t.code != kDuplicateMarkCode)
            t.code = 0;
    // With fewer than two titles, or with words not built for these titles, there is nothing to
    // compare; the progress is still closed.
    if (size_t(n) != words_.size() || n < 2) {
        progress.setPercent(100);
        progress.finish();
        return true;
    }

    TitleWordTable table;
    table.vocabulary = int(wordIds_.size());
    table.start.reserve(size_t(n) + 1);
    table.totals.reserve(size_t(n));
    table.skip.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Words& words = words_[size_t(i)];
        for (const auto& [id, count] : words.counts) {
            table.ids.push_back(id);
            table.counts.push_back(count);
        }
        // The words of all titles lie in one flat list, and this is the end offset of title i:
        // titles with 2 and 3 distinct words add 2 and then 5.
        table.start.push_back(int(table.ids.size()));
        table.totals.push_back(words.total);
        table.skip.push_back(char(titles_[i].code == kDuplicateMarkCode));
    }
    std::vector<int> codes;
    const bool completed = matchTitleCodes(table, codes, [&](int done) {
        // The product is computed in 64 bits because done * 100 can exceed an int for long lists.
        progress.setPercent(int(qint64(done) * 100 / n));
        return !progress.stopped();
    });
    // Runs after a stop as well, so codes must hold an entry for each title even then.
    for (int i = 0; i < n; ++i)
        if (titles_[i].code != kDuplicateMarkCode)
            titles_[i].code = codes[size_t(i)];
    progress.setPercent(100);
    progress.finish();
    return completed;
}

void DuplicateFinder::toggleDone(int index) {
    if (index >= 0 && index < titleCount())
        titles_[index].done = !titles_[index].done;
}

int DuplicateFinder::indexOfRow(int row) const {
    for (int i = 0; i < titleCount(); ++i)
        if (titles_[i].row == row)
            return i;
    return -1;
}

// Walks both id lists once in step, which works only because they are sorted. Repeats are counted
// from the first title: if it has a word twice and the second has it once, the result is 2, and 1
// with the titles swapped. Invalid indices give 0 and zero totals.
int DuplicateFinder::F52CountSimilarWords(int index1, int index2, int& TotalWordsC1,
                                          int& TotalWordsC2) const {
    TotalWordsC1 = 0;
    TotalWordsC2 = 0;
    if (index1 < 0 || index2 < 0 || size_t(index1) >= words_.size() || size_t(index2) >= words_.size())
        return 0;
    const Words& a = words_[size_t(index1)];
    const Words& b = words_[size_t(index2)];
    TotalWordsC1 = a.total;
    TotalWordsC2 = b.total;
    int found = 0;
    auto ib = b.counts.begin();
    for (const auto& [id, count] : a.counts) {
        while (ib != b.counts.end() && ib->first < id)
            ++ib;
        if (ib == b.counts.end())
            break;
        if (ib->first == id)
            found += count;
    }
    return found;
}

QList<DuplicateCandidate> DuplicateFinder::candidates(int index) const {
    QList<DuplicateCandidate> list;
    if (index < 0 || index >= titleCount())
        return list;
    // Collected once, so that the loop doesn't search all groups for each title. Only duplicates
    // are left out; a group's parent can still be offered.
    QSet<int> excluded;
    for (const DuplicateGroup& g : groups_)
        for (int row : g.duplicates)
            excluded.insert(row);
    const QString& selected = titles_[index].text;
    for (int k = 0; k < titleCount(); ++k) {
        if (k == index)
            continue;
        int na = 0;
        int nb = 0;
        const int c = F52CountSimilarWords(index, k, na, nb);
        if (c < 1 || excluded.contains(titles_[k].row))
            continue;
        DuplicateCandidate candidate{c, std::max(na, nb), titles_[k].row, titles_[k].text, 0};
        int words1 = 0;
        int words2 = 0;
        // The code comes from a second count made on the full texts, so it can differ from what
        // sharedWords suggests when latinOnly has dropped words.
        const int pairs = CountSimilarWords3(selected, candidate.title, words1, words2);
        candidate.code = pairMatchCode(pairs, words1, words2);
        list.append(std::move(candidate));
    }
    // The stable sort keeps candidates with equal sharedWords in table order.
    std::stable_sort(list.begin(), list.end(), [](const DuplicateCandidate& a, const DuplicateCandidate& b) {
        return a.sharedWords > b.sharedWords;
    });
    return list;
}

// True only for a row filed as a duplicate; a row that leads a group gives false.
bool DuplicateFinder::InExcludedElements(int row) const {
    return std::any_of(groups_.begin(), groups_.end(),
                       [row](const DuplicateGroup& g) { return g.duplicates.contains(row); });
}

// Keeps each row a duplicate in at most one group and the groups flat, with no duplicate leading a
// group of its own. A row already filed, or filed under itself, is ignored.
void DuplicateFinder::F52AddDup(int DupRow, int ParentRow) {
    if (DupRow == ParentRow || InExcludedElements(DupRow))
        return;
    auto find = [this](auto&& test) {
        return int(std::find_if(groups_.begin(), groups_.end(), test) - groups_.begin());
    };
    // A parent that is itself a duplicate passes the new row on to its own group: with 5: {7},
    // filing 9 under 7 gives 5: {7, 9}.
    int target = find([&](const DuplicateGroup& g) { return g.duplicates.contains(ParentRow); });
    if (target == groups_.size())
        target = find([&](const DuplicateGroup& g) { return g.parent == ParentRow; });
    // find returns the list's size when nothing matches, which is exactly the index the appended
    // group gets.
    if (target == groups_.size())
        groups_.append(DuplicateGroup{ParentRow, {}});
    if (groups_[target].parent == DupRow) {
        // ParentRow is a duplicate in the group DupRow leads: the group changes leader instead of being
        // folded into itself (which would drop it whole). ParentRow leads, DupRow joins as a duplicate.
        DuplicateGroup& group = groups_[target];
        // With 5: {7, 8}, filing 5 under 7 gives 7: {8, 5}.
        group.duplicates.removeOne(ParentRow);
        group.duplicates.append(DupRow);
        group.parent = ParentRow;
        // The new leader loses its mark code and stays at 0 until the next colouring, while the
        // former leader takes the mark.
        for (DuplicateTitle& t : titles_) {
            if (t.row == DupRow)
                t.code = kDuplicateMarkCode;
            else if (t.row == ParentRow)
                t.code = 0;
        }
        return;
    }
    groups_[target].duplicates.append(DupRow);
    // The duplicates of a group that DupRow led move over, and that group is dropped at once, so no row
    // is ever filed under a group that is no longer shown.
    const int led = find([&](const DuplicateGroup& g) { return g.parent == DupRow; });
    // With 5: {7} and 9: {11}, filing 9 under 5 gives 5: {7, 9, 11}. The led group can't be the
    // target, because that case returned above. It is removed last, since removal shifts the
    // indices of later groups.
    if (led != groups_.size()) {
        DuplicateGroup& group = groups_[target];
        for (int row : groups_[led].duplicates)
            if (!group.duplicates.contains(row) && row != group.parent)
                group.duplicates.append(row);
        groups_.removeAt(led);
    }
    // Rows taken over from the led group got their mark code when they were first filed, so only
    // DupRow needs it.
    for (DuplicateTitle& t : titles_)
        if (t.row == DupRow)
            t.code = kDuplicateMarkCode;
}

QStringList DuplicateFinder::ListDupsData() const {
    QStringList lines;
    for (const DuplicateGroup& g : groups_) {
        QStringList rows;
        for (int row : g.duplicates)
            rows.append(QString::number(row));
        lines.append(QString::number(g.parent) + QLatin1String(": ") + rows.join(QLatin1String(", ")));
    }
    return lines;
}

// Writes to the duplicates' rows, never to a parent as such, and returns the number of cells
// written. A column outside the grid, or the numbering column, gives 0.
int DuplicateFinder::markDuplicates(app::Grid& grid, int markColumn) const {
    if (markColumn < 1 || markColumn >= grid.colCount())
        return 0;
    int changed = 0;
    for (const DuplicateGroup& g : groups_) {
        for (int row : g.duplicates) {
            if (row < 1 || row >= grid.rowCount())
                continue;
            const QString cell = grid.cellAtColRow(markColumn, row);
            // Keeps a second run from adding the prefix again; this holds as long as
            // kDuplicateMarkPrefix itself begins with this word in any letter case.
            if (text::lowerCaseUnits(text::ClearStringTails(cell)).startsWith(QStringLiteral("дубль")))
                continue;
            grid.setCellAtColRow(markColumn, row, kDuplicateMarkPrefix + cell);
            ++changed;
        }
    }
    return changed;
}

// Returns -1 when nothing was attempted (tab closed, tab busy or the user declined), otherwise the
// number of cells changed, which may be 0.
int markDuplicatesInTab(app::Workspace& workspace, DuplicateFinder& finder, int markColumn,
                        app::Notifier& notifier) {
    const int slot = finder.slot();
    if (!workspace.isAlive(slot)) {
        notifier.show(kDuplicateTableClosed, app::MessageKind::Warning);
        return -1;
    }
    if (workspace.isBusy(slot)) {
        notifier.show(app::kTableBusyMessage, app::MessageKind::Warning);
        return -1;
    }
    if (workspace.revision(slot) != finder.revision() &&
        notifier.show(kDuplicateTableChanged, app::MessageKind::Confirmation, app::MessageButtons::YesNo) !=
            app::MessageAnswer::Yes)
        return -1;
    // Marked on a copy first (its rows are shared until written), so that a run that changes nothing
    // leaves the tab's undo snapshot alone.
    app::Grid marked = workspace.sheet(slot).grid();
    const int changed = finder.markDuplicates(marked, markColumn);
    if (changed > 0) {
        // The starting values are reversed so that the first row replaces both. Duplicates in rows
        // 4 and 9 give the block 4 to 9 in the mark column.
        int firstRow = marked.rowCount();
        int lastRow = 0;
        for (const DuplicateGroup& g : finder.groups()) {
            for (int row : g.duplicates) {
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
        }
        workspace.editTable(slot, app::TableExtent::block(markColumn, firstRow, markColumn, lastRow),
                            [&marked](app::Grid& grid) {
                                // marked is emptied here, so the extent has to be worked out
                                // before this call.
                                grid = std::move(marked);
                                return true;
                            });
    }
    // Takes over the revision after the finder's own edit, so that the next run doesn't ask about
    // a change it made itself. After a Yes it also accepts the changed table when no cell was
    // written.
    finder.setRevision(workspace.revision(slot));
    return changed;
}

} // namespace gridora::product
