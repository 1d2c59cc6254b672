#pragma once

#include "app/grid.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace gridora::app {
class Notifier;
class ProgressSink;
class Workspace;
} // namespace gridora::app

namespace gridora::product {

// How strongly two titles agree, from the number c of words of the earlier title found in the later
// one and the word counts na and nb of the two: 1 every word of both, 2 every word of one, 3 to 6 one
// to four words of the earlier title missing, 0 no match. Titles that share no word never match.
constexpr int pairMatchCode(int c, int na, int nb) {
    if (c <= 0)
        return 0;
    if (c == na && c == nb)
        return 1;
    if (c == na || c == nb)
        return 2;
    const int missing = na - c;
    return missing >= 1 && missing <= 4 ? 2 + missing : 0;
}
// A title the user marked as a duplicate of another.
inline constexpr int kDuplicateMarkCode = -1;

// The settings of the implicit duplicate finder and of its keep-lists.
struct DuplicateFinderSettings {
    int titleColumn = 3;    // column of the titles
    int headerRows = 1;     // titles are read from row headerRows + 1 on
    int markColumn = 1;     // column that receives "Дубль. "
    bool latinOnly = false; // compare only words without Russian letters, keep-list words excepted
    bool keepListedColours = true;
    bool keepListedWords = true;
    QString keepColoursText; // one word per line, CR LF
    QString keepWordsText;

    DuplicateFinderSettings();
    friend bool operator==(const DuplicateFinderSettings&, const DuplicateFinderSettings&) = default;
};

inline constexpr int kDuplicateTitleColumnMax = 77777777;
inline constexpr int kDuplicateHeaderRowsMax = 777777777;
inline constexpr int kDuplicateMarkColumnMax = 7777777;

// The words that survive the Latin-only filter, as the default lines of the colour keep-list show them.
QString defaultKeepColoursText();

inline const QString kDuplicateResetQuestion =
    QStringLiteral("Подтверждаете сброс текущего прогресса нахождения дублей?");
inline const QString kDuplicateSizeAdvice = QStringLiteral(
    "Инструмент рассчитан на обработку файлов до 10000 строк. Если получение данных займет длительное "
    "время, остановите выполнение.");
inline constexpr int kDuplicateAdviceTitles = 10000;
inline const QString kDuplicateMarkPrefix = QStringLiteral("Дубль. ");
inline const QString kDuplicateTableClosed =
    QStringLiteral("Таблица, из которой были получены заголовки, закрыта. Получите данные заново.");
inline const QString kDuplicateTableChanged = QStringLiteral(
    "Таблица изменилась после получения данных: строки дублей могли сместиться. Всё равно отметить дубли?");

// One title of the list: its text, its grid row, the user's done mark and its match code.
struct DuplicateTitle {
    QString text;
    int row = 0;
    bool done = false;
    int code = 0; // 0, 1..6, or kDuplicateMarkCode
};

// A title sharing words with the selected one.
struct DuplicateCandidate {
    int sharedWords = 0; // words of the selected title found among the candidate's words
    int longer = 0;      // the larger of the two word counts
    int row = 0;
    QString title;
    int code = 0;
    QString line() const; // "c|m|row| title", as the candidate list shows it
};

// Rows the user marked as duplicates of a parent row, in the order they were marked.
struct DuplicateGroup {
    int parent = 0;
    QList<int> duplicates;
};

// The state of one duplicate search: the titles read from one column of one tab, their comparison
// words, their match codes and the duplicate groups the user has recorded.
class DuplicateFinder {
public:
    // "Получить данные": after the question (when titles are listed) reads the titles of a tab, builds
    // their words and matches them. Returns false when the user kept the current progress.
    bool getData(const app::Workspace& workspace, int slot, const DuplicateFinderSettings& settings,
                 app::Notifier& notifier, app::ProgressSink& progress);

    // Reads the titles alone from the table of a slot at a revision; forgets everything else.
    void readTitles(const app::Grid& grid, int slot, const DuplicateFinderSettings& settings,
                    quint64 revision = 0);
    // Rebuilds every title's comparison words.
    void BuildF52WordsDataArray(const DuplicateFinderSettings& settings);
    // Gives each title the strongest code of its pairs with the other titles, on all cores
    // ("Перекрасить"). Returns false when stopped; the titles done keep their codes.
    bool ColorizeListBox1(app::ProgressSink& progress);

    int slot() const { return slot_; }
    // The revision of the slot's table the rows of the titles belong to.
    quint64 revision() const { return revision_; }
    void setRevision(quint64 revision) { revision_ = revision; }
    int titleCount() const { return int(titles_.size()); }
    const QList<DuplicateTitle>& titles() const { return titles_; }
    const DuplicateTitle& title(int index) const { return titles_.at(index); }
    void toggleDone(int index);
    // Index of the title of a grid row, -1 when none.
    int indexOfRow(int row) const;

    // Words of title index1 found among the words of title index2 (each word of the first counted
    // every time it occurs), and both word counts.
    int F52CountSimilarWords(int index1, int index2, int& TotalWordsC1, int& TotalWordsC2) const;

    // The other titles that share a word with title `index` and are not duplicates, most shared words
    // first (title order among equals), each with its code.
    QList<DuplicateCandidate> candidates(int index) const;

    bool InExcludedElements(int row) const;
    // Records DupRow as a duplicate of ParentRow and gives its titles the duplicate mark.
    void F52AddDup(int DupRow, int ParentRow);
    const QList<DuplicateGroup>& groups() const { return groups_; }
    // "parent: dup, dup" per group.
    QStringList ListDupsData() const;

    // "Отметить дубли": prefixes the cell of markColumn of every duplicate row with "Дубль. " unless
    // it already begins with "дубль". Returns the number of cells changed.
    int markDuplicates(app::Grid& grid, int markColumn) const;

private:
    struct Words {
        std::vector<std::pair<int, int>> counts; // (word id, occurrences), sorted by id
        int total = 0;
    };
    int intern(const QString& word);
    Words titleWords(const QString& title, bool latinOnly, const QSet<QString>& keep);

    int slot_ = -1;
    quint64 revision_ = 0;
    QList<DuplicateTitle> titles_;
    std::vector<Words> words_;
    QHash<QString, int> wordIds_;
    QList<DuplicateGroup> groups_;
};

// "Отметить дубли" in the tab the titles were read from, whichever tab is active now: one undoable edit.
// Asks first when that table changed since the titles were read (its rows may have moved). Returns the
// number of cells changed, or -1 when nothing was done: the tab is closed or busy (the user is told) or
// the user said no.
int markDuplicatesInTab(app::Workspace& workspace, DuplicateFinder& finder, int markColumn,
                        app::Notifier& notifier);

} // namespace gridora::product
