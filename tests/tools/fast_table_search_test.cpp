#include "app/grid.h"
#include "app/grid_primitives.h"
#include "text/string_core.h"
#include "text/utf8_lossless.h"
#include "tools/candidate_rows.h"
#include "tools/folded_utf8.h"
#include "tools/folded_utf8_search.h"
#include "tools/parallel_rows.h"
#include "tools/table_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

using namespace gridora;
using tools::TableSearch;
using tools::TableSearchMatch;
using tools::TableSearchQuery;

namespace {

// The folded UTF-8 of a text, compared as bytes (a decoder would drop a leading U+FEFF).
QByteArray fold(const QString& text) {
    const QByteArray utf8 = text::toUtf8Lossless(text);
    QByteArray out(utf8.size(), Qt::Uninitialized);
    out.resize(tools::foldUtf8(utf8, out.data()));
    return out;
}

QByteArray utf8(const QString& text) {
    return text::toUtf8Lossless(text);
}

QString unit(char32_t c) {
    return c > 0xFFFF ? QString::fromUcs4(&c, 1) : QString(QChar(char16_t(c)));
}

// Every BMP unit (lone surrogates included) folds to its lower case when that is basic and stays as it is
// otherwise, and a unit that stays is never basic itself: so a folded text holds a basic text exactly
// where the lowered text does.
TEST(FoldedUtf8, FoldsEveryBmpUnitToItsBasicLowerCaseOnly) {
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t lower = QChar(char16_t(c)).toLower().unicode();
        const bool folds = tools::isBasicFoldUnit(lower);
        ASSERT_EQ(fold(unit(c)), utf8(folds ? unit(lower) : unit(c))) << std::hex << unsigned(c);
        ASSERT_EQ(tools::basicLowerOf(char16_t(c)), folds && lower != c ? lower : 0)
            << std::hex << unsigned(c);
        if (!folds) {
            ASSERT_FALSE(tools::isBasicFoldUnit(char16_t(c))) << std::hex << unsigned(c);
        }
    }
}

QByteArray loose(const QByteArray& bytes) {
    QByteArray out = bytes;
    for (char& b : out)
        b = char(tools::looseFoldBytes()[static_cast<unsigned char>(b)]);
    return out;
}

// The byte map reads every character like its basic lower case unless their UTF-8 lengths differ, and
// those characters are listed.
TEST(FoldedUtf8, LooseByteMapReadsEveryFoldedUnitLikeItsLowerCase) {
    int resized = 0;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        const char16_t lower = tools::basicLowerOf(char16_t(c));
        if (!lower)
            continue;
        const QByteArray from = utf8(unit(c));
        const QByteArray to = utf8(unit(lower));
        if (from.size() == to.size()) {
            ASSERT_EQ(loose(from), loose(to)) << std::hex << unsigned(c);
            continue;
        }
        ++resized;
        const auto& list = tools::resizedFolds();
        ASSERT_TRUE(
            std::any_of(list.begin(), list.end(),
                        [&](const tools::ResizedFold& f) { return f.utf8 == from && f.lower == lower; }))
            << std::hex << unsigned(c);
    }
    EXPECT_EQ(resized, int(tools::resizedFolds().size()));
    EXPECT_EQ(tools::basicLowerOf(0x212A), u'k');
}

TEST(FoldedUtf8, FoldsTextsAroundTheEightByteAsciiRuns) {
    struct Case {
        QString in;
        QString out;
    };
    const QChar kelvin(char16_t(0x212A));
    const QList<Case> cases{
        {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ@[`{"), QStringLiteral("abcdefghijklmnopqrstuvwxyz@[`{")},
        {QStringLiteral("Ёлка ЁЛКА Kelvin ") + kelvin, QStringLiteral("ёлка ёлка kelvin k")},
        {QStringLiteral("ÄÖÜ ẞ Ω 😀 ПРИВЕТ"), QStringLiteral("ÄÖÜ ẞ Ω 😀 привет")},
        {QStringLiteral("\r\nSTRASSE\r\n"), QStringLiteral("\r\nstrasse\r\n")},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fold(c.in), utf8(c.out));
}

TEST(FoldedUtf8Needle, FindsTheLoweredTextInFoldedUtf8) {
    struct Case {
        QString needle; // lowered
        QString hay;
        bool found;
        bool whole;
    };
    const QChar lone(char16_t(0xDC00));
    const QList<Case> cases{
        {QStringLiteral("нет такого текста"), QStringLiteral("Здесь НЕТ ТАКОГО ТЕКСТА."), true, false},
        {QStringLiteral("ёлк"), QStringLiteral("ЁЛКА"), true, false},
        {QStringLiteral("ёлк"), QStringLiteral("ЕЛКА"), false, false},
        {QStringLiteral("kk"), QStringLiteral("K") + QChar(char16_t(0x212A)), true, true},
        {QStringLiteral("шкаф"), QStringLiteral("ШКАФ ") + QChar(char16_t(0x212A)), true, false},
        {QStringLiteral("ak-47"),
         QStringLiteral("Модель A") + QChar(char16_t(0x212A)) + QStringLiteral("-47"), true, false},
        {QStringLiteral("a"), QStringLiteral("bbA"), true, false},
        {QStringLiteral("a"), QStringLiteral("A"), true, true},
        {QStringLiteral("ab"), QStringLiteral("aAaB"), true, false},
        {QStringLiteral("abab"), QStringLiteral("abaabab"), true, false},
        {QStringLiteral("x"), QStringLiteral("😀") + lone, false, false},
        {QStringLiteral("ss"), QStringLiteral("ß"), false, false},
        {QStringLiteral(""), QStringLiteral("abc"), false, false},
        {QStringLiteral(""), QStringLiteral(""), false, true},
        {QStringLiteral("длинный текст"), QStringLiteral("длинный"), false, false},
    };
    std::vector<char> scratch;
    for (const Case& c : cases) {
        const auto needle = tools::FoldedUtf8Needle::fromLowered(c.needle);
        ASSERT_TRUE(needle);
        const QByteArray hay = text::toUtf8Lossless(c.hay);
        if (c.found) {
            EXPECT_TRUE(needle->mayBeIn(hay)) << c.needle.toStdString() << " in " << c.hay.toStdString();
        }
        EXPECT_EQ(needle->foundIn(hay, scratch), c.found)
            << c.needle.toStdString() << " in " << c.hay.toStdString();
        EXPECT_EQ(needle->isWhole(hay, scratch), c.whole)
            << c.needle.toStdString() << " / " << c.hay.toStdString();
    }
    EXPECT_FALSE(tools::FoldedUtf8Needle::fromLowered(QStringLiteral("straße")));
    EXPECT_FALSE(tools::FoldedUtf8Needle::fromLowered(QStringLiteral("😀")));
}

// Whatever the rows asked about and the direction, every mark is the one the fill gives, each row is
// filled once, and long stretches are split over threads.
TEST(CandidateRows, MarksEveryRowOnceInBothDirections) {
    const int lastRow = 100000;
    auto expected = [](int r) { return r % 7 == 0 || r % 1000 == 3; };
    std::vector<std::atomic<int>> fills(size_t(lastRow) + 1);
    tools::CandidateRows marks(lastRow, [&](int first, int last, std::vector<char>& out) {
        for (int r = first; r <= last; ++r) {
            out[size_t(r)] = expected(r);
            ++fills[size_t(r)];
        }
    });
    for (int r = 50000; r >= 1; --r)
        ASSERT_EQ(marks.marked(r, false), expected(r)) << r;
    for (int r = 40000; r <= lastRow; ++r)
        ASSERT_EQ(marks.marked(r, true), expected(r)) << r;
    for (int r = 1; r <= lastRow; ++r)
        ASSERT_EQ(fills[size_t(r)].load(), 1) << r;
    EXPECT_EQ(tools::rowThreads(1), 1);
    EXPECT_GE(tools::rowThreads(1 << 20), 1);
}

// Pieces of random cells: Latin and Cyrillic in both cases, ё/Ё, dotted İ, the Kelvin sign, letters whose
// lower case is not basic, emoji and lone surrogates, line breaks.
const QStringList& pieces() {
    static const QStringList list{
        QStringLiteral("a"),
        QStringLiteral("B"),
        QStringLiteral("k"),
        QStringLiteral("K"),
        QStringLiteral("i"),
        QStringLiteral("I"),
        QStringLiteral("İ"),
        QString(QChar(char16_t(0x212A))),
        QStringLiteral("е"),
        QStringLiteral("Е"),
        QStringLiteral("ё"),
        QStringLiteral("Ё"),
        QStringLiteral("к"),
        QStringLiteral("К"),
        QStringLiteral("я"),
        QStringLiteral("Я"),
        QStringLiteral("ß"),
        QStringLiteral("ẞ"),
        QStringLiteral("Ä"),
        QStringLiteral("ä"),
        QStringLiteral("Ω"),
        QStringLiteral("😀"),
        QString(QChar(char16_t(0xD83D))),
        QString(QChar(char16_t(0xDE00))),
        QStringLiteral(" "),
        QStringLiteral("\r\n"),
        QStringLiteral("1"),
        QStringLiteral("\uFEFF"),
        QStringLiteral("ka"),
        QStringLiteral("Кё"),
    };
    return list;
}

// The size of the random tables: rows that are not random hold a filler that the needles rarely meet,
// so that long tables are walked far and their marks filled on several threads.
struct Shape {
    int cols;
    int rows;
    int maxPieces;
    int randomEvery = 1;
};

class RandomTables {
public:
    explicit RandomTables(unsigned seed) : random_(seed) {}

    int below(int n) { return int(random_() % unsigned(n)); }

    QString cell(int maxPieces) {
        if (below(4) == 0)
            return {};
        QString s;
        for (int i = below(maxPieces) + 1; i > 0; --i)
            s += pieces().at(below(int(pieces().size())));
        return s;
    }

    app::Grid table(const Shape& shape) {
        app::Grid grid(shape.cols + 2, shape.rows + 3);
        randomRows_.clear();
        for (int r = 1; r <= shape.rows; ++r) {
            if (r % shape.randomEvery != 0) {
                grid.setRowTexts(r, {QStringLiteral("Товар"), QString(), QStringLiteral("zz")});
                continue;
            }
            randomRows_.push_back(r);
            QStringList cells;
            for (int c = below(shape.cols + 1); c > 0; --c)
                cells.append(cell(shape.maxPieces));
            grid.setRowTexts(r, cells);
        }
        return grid;
    }

    // A piece of a random cell in a changed letter case, or now and then a text that is not there.
    QString needle(const app::Grid& grid, int cols) {
        if (below(10) == 0 || randomRows_.empty())
            return below(2) ? QString() : cell(3);
        QString s = grid.cellAtColRow(below(cols) + 1, randomRows_[size_t(below(int(randomRows_.size())))]);
        if (!s.isEmpty() && below(3)) {
            const int from = below(int(s.size()));
            s = s.mid(from, below(int(s.size()) - from) + 1);
        }
        for (QChar& u : s)
            if (below(2))
                u = below(2) ? u.toUpper() : u.toLower();
        return s;
    }

private:
    std::mt19937 random_;
    std::vector<int> randomRows_;
};

enum class Step { Search, Next, Previous };

tools::TableSearchResult run(TableSearch& s, Step step, const app::Grid& g, const TableSearchQuery& q) {
    switch (step) {
    case Step::Search:
        return s.search(g, q);
    case Step::Next:
        return s.next(g, q);
    case Step::Previous:
        return s.previous(g, q);
    }
    return {};
}

// Walks search, next and previous over random tables with the fast scan and with the plain one, which
// must give the same hits, statuses and kept positions every time.
// Walks search, next and previous over random tables with the fast scan and with the plain one, which
// must give the same hits, statuses and kept positions every time.
void expectSameAsDecodingEveryCell(unsigned seed, int tables, const Shape& shape, int queries) {
    RandomTables random(seed);
    int found = 0;
    int missed = 0;
    int basicNeedles = 0;
    int otherNeedles = 0;
    for (int t = 0; t < tables; ++t) {
        const app::Grid grid = random.table(shape);
        for (int k = 0; k < queries; ++k) {
            const TableSearchQuery q{random.needle(grid, shape.cols), random.below(shape.cols + 2),
                                     random.below(shape.rows + 3),
                                     random.below(2) ? TableSearchMatch::Full : TableSearchMatch::Partial};
            ++(tools::isBasicFoldText(text::lowerCaseUnits(q.text)) ? basicNeedles : otherNeedles);
            TableSearch fast;
            TableSearch plain;
            plain.setDecodeEveryCell(true);
            const int x = random.below(shape.cols + 3) - 1;
            const int y = random.below(shape.rows + 3) - 1;
            fast.setLast(x, y);
            plain.setLast(x, y);
            for (int i = 0; i < 6; ++i) {
                const Step step = i == 0 ? Step::Search : Step(random.below(3));
                const auto a = run(fast, step, grid, q);
                const auto b = run(plain, step, grid, q);
                const std::string where = "seed " + std::to_string(seed) + " table " + std::to_string(t) +
                                          " query " + std::to_string(k) + " step " + std::to_string(i) +
                                          " needle " + q.text.toStdString();
                ASSERT_EQ(a.status, b.status) << where;
                ASSERT_EQ(a.col, b.col) << where;
                ASSERT_EQ(a.row, b.row) << where;
                ASSERT_EQ(a.wholeTable, b.wholeTable) << where;
                ASSERT_EQ(fast.lastX(), plain.lastX()) << where;
                ASSERT_EQ(fast.lastY(), plain.lastY()) << where;
                ++(a.status == tools::TableSearchStatus::Found ? found : missed);
            }
        }
    }
    // The random texts reach both matchers and both outcomes.
    EXPECT_GT(found, 0);
    EXPECT_GT(missed, 0);
    EXPECT_GT(basicNeedles, 0);
    EXPECT_GT(otherNeedles, 0);
}

TEST(FastTableSearch, SmallRandomTablesGiveTheSameHitsAsDecodingEveryCell) {
    expectSameAsDecodingEveryCell(1, 300, {4, 12, 4}, 40);
}

TEST(FastTableSearch, LongCellsGiveTheSameHitsAsDecodingEveryCell) {
    expectSameAsDecodingEveryCell(2, 40, {3, 30, 30}, 40);
}

// Tables long enough for the marks to be filled in stretches on several threads.
TEST(FastTableSearch, LongTablesGiveTheSameHitsAsDecodingEveryCell) {
    expectSameAsDecodingEveryCell(3, 2, {3, 60000, 3, 3000}, 25);
}

TEST(ParallelRows, WidestRowLengthIsTheLastColumn) {
    RandomTables random(4);
    for (const Shape& shape : {Shape{1, 0, 1}, Shape{3, 5, 2}, Shape{6, 50000, 1, 5000}}) {
        app::Grid grid = random.table(shape);
        EXPECT_EQ(tools::lastUsedColumnOnAllThreads(grid), app::GETLastColumn(grid));
        grid.setCellAtColRow(shape.cols + 1, grid.rowCount() - 1, QStringLiteral("x"));
        EXPECT_EQ(tools::lastUsedColumnOnAllThreads(grid), shape.cols + 1);
    }
}

// A rare text far down a long table: the first hit, the wrap-around of next and previous.
TEST(FastTableSearch, FindsARareTextFarDownALongTable) {
    const int rows = 60000;
    app::Grid grid(4, rows + 1);
    for (int r = 1; r <= rows; ++r)
        grid.setRowTexts(r, {QStringLiteral("Товар %1").arg(r), QStringLiteral("Цвет"), QStringLiteral("x")});
    grid.setCellAtColRow(2, 45000, QStringLiteral("ЦВЕТ: ЧЁРНЫЙ"));
    grid.setCellAtColRow(3, 100, QStringLiteral("чёрный"));
    grid.setCellAtColRow(1, 59999, QStringLiteral("Товар чёрный"));
    for (const TableSearchMatch match : {TableSearchMatch::Partial, TableSearchMatch::Full}) {
        SCOPED_TRACE(int(match));
        const TableSearchQuery q{QStringLiteral("Чёрный"), 0, 1, match};
        TableSearch s;
        const QList<std::pair<int, int>> down =
            match == TableSearchMatch::Partial ? QList<std::pair<int, int>>{{1, 59999}, {2, 45000}, {3, 100}}
                                               : QList<std::pair<int, int>>{{3, 100}};
        auto r = s.search(grid, q);
        ASSERT_EQ(std::make_pair(r.col, r.row), down.front());
        for (int i = 1; i <= down.size(); ++i) {
            r = s.next(grid, q);
            ASSERT_EQ(std::make_pair(r.col, r.row), down[i % down.size()]);
        }
        r = s.previous(grid, q);
        ASSERT_EQ(std::make_pair(r.col, r.row), down.back());
    }
}

} // namespace
