/*
 * Measures how far the words of two titles agree and turns the result into cell colours or a
 * word-by-word pairing. For a whole table, the marks are first computed in parallel from the grid
 * into a plain vector and then written to the sheet in one colour edit on the calling thread. All
 * comparisons here fold look-alike letters on both sides, so a Cyrillic "с" equals a Latin "c".
 * Marks come from a set lookup, whereas the pairing uses up each word of the second title once.
 */
#include "product/title_match_colors.h"

#include "app/grid_primitives.h"
#include "app/workspace.h"
#include "product/title_words.h"

#include <QHash>

#include <algorithm>
#include <thread>

namespace gridora::product {

void GetTitleMatchColors(const QString& Title1, const QString& Title2, int& Color1, int& Color2) {
    QHash<QString, bool> inSecond;
    int b = 0;
    forEachTitleWord(Title2, [&](QString w) {
        inSecond.insert(ReplaceRUtoENSimillarChars(w), true);
        ++b;
    });
    int a = 0;
    int c = 0;
    forEachTitleWord(Title1, [&](QString w) {
        ++a;
        if (inSecond.contains(ReplaceRUtoENSimillarChars(w)))
            ++c;
    });
    // For "nike air max" against "nike air", a is 3, b is 2 and c is 2, so the mark is 2. Zero
    // counts agree as well: two cells without words give 1, and one such cell beside a cell with
    // words gives 2.
    int mark = 0;
    if (c == a && c == b)
        mark = 1;
    else if (c == a || c == b)
        mark = 2;
    Color1 = mark;
    Color2 = mark;
}

std::vector<std::uint8_t> titleMatchMarks(const app::Grid& grid, int column1, int column2) {
    const int last = app::GETLastRow(grid);
    if (last < 2)
        return {};
    std::vector<std::uint8_t> marks(size_t(last - 1), 0);
    auto cell = [&grid](int col, int row) {
        return grid.contains(col, row) ? grid.cellAtColRow(col, row) : QString();
    };
    // Workers share the vector without a lock because it has its full size beforehand and each row
    // writes its own byte. The grid must not change until they are joined.
    auto work = [&](int from, int to) {
        for (int row = from; row <= to; ++row) {
            int c1 = 0;
            int c2 = 0;
            GetTitleMatchColors(cell(column1, row), cell(column2, row), c1, c2);
            marks[size_t(row - 2)] = std::uint8_t(c1);
        }
    };
    const int rows = last - 1;
    // A further thread is added per 2048 full rows, and the inner max keeps the upper bound of
    // clamp from falling below 1. A hardware_concurrency of 0, meaning unknown, is raised to 1.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, rows / 2048));
    std::vector<std::thread> workers;
    const int per = rows / threads;
    int from = 2;
    for (int t = 0; t < threads - 1; ++t, from += per)
        workers.emplace_back(work, from, from + per - 1);
    // The calling thread takes the last block with the remainder. For rows 2 to 10002 and 4
    // threads, per is 2500: the workers end at row 7501 and this call does 7502 to 10002.
    work(from, last);
    // The workers hold references to locals of this function, so they must finish before it
    // returns.
    for (std::thread& w : workers)
        w.join();
    return marks;
}

int colorizeTitleMatches(app::Workspace& workspace, int slot, int column1, int column2) {
    if (!workspace.isAlive(slot))
        return -1;
    const std::vector<std::uint8_t> marks = titleMatchMarks(workspace.sheet(slot).grid(), column1, column2);
    // Comparison marks are a view of the two columns: a CSV file cannot keep them, so they leave the
    // tab unmodified and Exit does not ask to save them.
    workspace.editColours(
        slot,
        [&](app::ColourMarks& colours) {
            bool changed = false;
            for (size_t i = 0; i < marks.size(); ++i) {
                const int row = int(i) + 2;
                for (int column : {column1, column2}) {
                    // Writing just the differing codes lets the callback report whether anything
                    // changed; repeating the command on the same titles reports no change.
                    if (colours.code(row, column) != marks[i]) {
                        colours.setCode(row, column, marks[i]);
                        changed = true;
                    }
                }
            }
            return changed;
        },
        false);
    return int(marks.size());
}

TitleWordPairs pairTitleWords(const QString& Title1, const QString& Title2) {
    TitleWordPairs pairs;
    pairs.first = splitTitleWords(Title1);
    pairs.second = splitTitleWords(Title2);
    pairs.firstPartner.fill(-1, pairs.first.size());
    pairs.secondPaired.fill(false, pairs.second.size());
    QStringList folded2;
    for (const QString& w : pairs.second)
        folded2.append(ReplaceRUtoENSimillarChars(w));
    for (qsizetype i = 0; i < pairs.first.size(); ++i) {
        const QString folded = ReplaceRUtoENSimillarChars(pairs.first[i]);
        // "nike nike" against "nike" gives the partners 0 and -1, because a taken word is skipped.
        // folded2 runs parallel to pairs.second, so j is valid in both, and the result keeps the
        // unfolded words.
        for (qsizetype j = 0; j < folded2.size(); ++j) {
            if (!pairs.secondPaired[j] && folded2[j] == folded) {
                pairs.firstPartner[i] = int(j);
                pairs.secondPaired[j] = true;
                break;
            }
        }
    }
    return pairs;
}

} // namespace gridora::product
