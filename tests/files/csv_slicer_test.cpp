#include "file_size_limit.h"
#include "files/csv_slicer.h"
#include "files_test_support.h"
#include "scripted_notifier.h"
#include "text/cp1251_codec.h"
#include "text_literals.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace gridora::files;

namespace {

class StopAtReport final : public gridora::app::ProgressSink {
public:
    explicit StopAtReport(int report) : stopAt_(report) {}
    void start() override { stop_ = false; }
    void setPercent(int) override {
        if (++reports_ == stopAt_)
            stop_ = true;
    }
    bool stopped() const override { return stop_; }

private:
    int stopAt_;
    int reports_ = 0;
    bool stop_ = false;
};

struct SliceRun {
    CsvSliceOutcome outcome;
    QList<QByteArray> pieces; // contents, without the byte-order mark
    QStringList names;
    QStringList messages;
};

SliceRun slice(const FilesFolder& folder, const QByteArray& source, CsvSliceSettings s,
               gridora::app::ProgressSink* progress = nullptr, const QString& name = "goods.csv") {
    s.path = folder.write(name, source);
    ScriptedNotifier notifier;
    gridora::app::NullProgress none;
    SliceRun run;
    run.outcome = sliceCsvFile(s, progress ? *progress : none, notifier);
    for (const QString& p : run.outcome.pieces) {
        QByteArray bytes = FilesFolder::read(p);
        if (s.outputUtf8) {
            EXPECT_TRUE(bytes.startsWith(kBom)) << p.toStdString();
            bytes.remove(0, 3);
        }
        run.pieces.append(bytes);
        run.names.append(QFileInfo(p).fileName());
    }
    run.messages = notifier.texts();
    return run;
}

CsvSliceSettings settings(int header, int rows, qint64 portion = 10'000'000) {
    CsvSliceSettings s;
    s.headerRows = header;
    s.rowsPerPiece = rows;
    s.portionBytes = portion;
    return s;
}

TEST(CsvSlicer, CutsIntoPiecesThatRepeatTheHeader) {
    const QByteArray source = "  id;name\r\n1;a\r\n2;b\r\n3;c\r\n4;d\r\n5;e\r\n";
    // Every portion size, down to a few bytes, must give the same pieces: row ends and quotes that fall
    // on the edge of a portion are taken whole.
    for (qint64 portion = 1; portion <= source.size() + 1; ++portion) {
        const FilesFolder folder; // the pieces of a run before would take the names
        const SliceRun run = slice(folder, source, settings(1, 2, portion));
        SCOPED_TRACE(portion);
        EXPECT_TRUE(run.messages.isEmpty());
        EXPECT_EQ(run.names,
                  QStringList({"goods_Crafted_1.csv", "goods_Crafted_2.csv", "goods_Crafted_3.csv"}));
        ASSERT_EQ(run.pieces.size(), 3);
        // The header keeps its leading blanks; the last piece keeps the source's final row end.
        EXPECT_EQ(run.pieces[0], QByteArray("  id;name\r\n1;a\r\n2;b\r\n"));
        EXPECT_EQ(run.pieces[1], QByteArray("  id;name\r\n3;c\r\n4;d\r\n"));
        EXPECT_EQ(run.pieces[2], QByteArray("  id;name\r\n5;e\r\n\r\n"));
    }
}

TEST(CsvSlicer, QuotedLineBreaksAndDoubledQuotesStayInTheirRowAcrossPortions) {
    FilesFolder folder;
    const QByteArray source = "h\r\n\"a\r\nb\";\"x\"\"\r\n\"\"y\"\r\n\"c\nd\"\r\n\"\"\"q\"\r\nlast\r\n";
    for (qint64 portion = 1; portion <= source.size() + 1; ++portion) {
        SCOPED_TRACE(portion);
        const SliceRun run = slice(folder, source, settings(1, 1, portion));
        EXPECT_TRUE(run.messages.isEmpty());
        ASSERT_EQ(run.pieces.size(), 4);
        EXPECT_EQ(run.pieces[0], QByteArray("h\r\n\"a\r\nb\";\"x\"\"\r\n\"\"y\"\r\n"));
        EXPECT_EQ(run.pieces[1], QByteArray("h\r\n\"c\nd\"\r\n"));
        EXPECT_EQ(run.pieces[2], QByteArray("h\r\n\"\"\"q\"\r\n"));
        EXPECT_EQ(run.pieces[3], QByteArray("h\r\nlast\r\n"));
    }
}

TEST(CsvSlicer, RowEndsOfEveryKindAtEveryPortionSize) {
    FilesFolder folder;
    struct Case {
        const char* source;
        int header;
        int rows;
        QList<QByteArray> pieces;
    } cases[] = {
        // LF rows (Unix and Python exports): the pieces add LF row ends, as the file has them.
        {"h\n1\n2\n3\n", 1, 2, {"h\n1\n2\n", "h\n3\n\n"}},
        {"h\n1\n2\n3", 1, 2, {"h\n1\n2\n", "h\n3\n"}},
        // CR LF rows and CR rows: the pieces add CR LF.
        {"h\r\n1\r\n2\r\n3\r\n", 1, 2, {"h\r\n1\r\n2\r\n", "h\r\n3\r\n\r\n"}},
        {"h\r1\r2\r", 1, 2, {"h\r\n1\r2\r\n"}},
        // Mixed row ends: every one ends a row, rows keep their own, the first says what the pieces add.
        {"h\r\n1\n2\r3\r\n4", 1, 2, {"h\r\n1\n2\r\n", "h\r\n3\r\n4\r\n"}},
        {"h\n1\r\n2\r3\n", 1, 2, {"h\n1\r\n2\n", "h\n3\n\n"}},
        {"h\r\r\n1\n", 1, 1, {"h\r\n\r\n", "h\r\n1\r\n"}},
        // Inside quotes LF, CR LF and CR are line breaks of the cell; a doubled quote does not close it.
        {"h\n\"a\nb\";\"c\r\nd\"\n\"e\rf\"\n2\n",
         1,
         1,
         {"h\n\"a\nb\";\"c\r\nd\"\n", "h\n\"e\rf\"\n", "h\n2\n"}},
        {"h\n\"x\"\"\n\"\"y\"\n\"\"\"q\"\n", 1, 1, {"h\n\"x\"\"\n\"\"y\"\n", "h\n\"\"\"q\"\n"}},
        // Fewer rows than the header: one piece with all the text and no header.
        {"a\r\nb", 3, 2, {"a\r\nb\r\n"}},
        {"a\nb", 3, 2, {"a\nb\n"}},
        // No header rows: pieces carry none.
        {"1\r\n2\r\n3\r\n", 0, 1, {"1\r\n", "2\r\n", "3\r\n"}},
        {"1\n2\n3\n", 0, 1, {"1\n", "2\n", "3\n"}},
        // A trailing row end after a complete piece (or only blanks) makes no extra piece.
        {"h\r\n1\r\n2\r\n  \r\n", 1, 2, {"h\r\n1\r\n2\r\n"}},
        {"h\n1\n2\n  \n", 1, 2, {"h\n1\n2\n"}},
        // Two header rows.
        {"h1\r\nh2\r\n1\r\n2\r\n", 2, 1, {"h1\r\nh2\r\n1\r\n", "h1\r\nh2\r\n2\r\n"}},
        {"h1\nh2\n1\n2\n", 2, 1, {"h1\nh2\n1\n", "h1\nh2\n2\n"}},
    };
    for (const Case& c : cases) {
        const QByteArray source(c.source);
        // Every portion size puts a portion's end at every position of the file once.
        for (qint64 portion = 1; portion <= source.size() + 1; ++portion) {
            SCOPED_TRACE(source.toStdString() + " / portion " + std::to_string(portion));
            const SliceRun run = slice(folder, source, settings(c.header, c.rows, portion));
            EXPECT_TRUE(run.messages.isEmpty());
            EXPECT_EQ(run.pieces, c.pieces);
        }
    }
}

// Over texts dense in quotes, CR and LF and every portion size: the portions put together give the text,
// and a portion ends on a quote, CR or LF only when nothing follows it.
TEST(CsvSlicer, ReadPortionNeverEndsOnAQuoteOrARowEndWhileTextFollows) {
    const QByteArray texts[] = {"a\"\"\r\n\"b\r\r\n\n\"c\"\"\"\r\n", "\"\"\"\"\"\"x", "\r\n\r\n\r\n",
                                "plain text", ""};
    for (const QByteArray& text : texts) {
        for (qint64 size = 1; size <= text.size() + 1; ++size) {
            SCOPED_TRACE(text.toStdString() + " / " + std::to_string(size));
            QBuffer device;
            device.setData(text);
            ASSERT_TRUE(device.open(QIODevice::ReadOnly));
            QByteArray joined;
            for (int guard = 0; guard <= text.size() + 1; ++guard) {
                bool wasRead = false;
                bool failed = true;
                const QByteArray portion = ReadPortion(device, size, '"', wasRead, &failed);
                EXPECT_FALSE(failed);
                EXPECT_EQ(wasRead, !portion.isEmpty());
                if (!wasRead)
                    break;
                EXPECT_GE(portion.size(), std::min<qint64>(size, text.size() - joined.size()));
                joined += portion;
                if (joined.size() < text.size()) {
                    const char last = portion.back();
                    EXPECT_TRUE(last != '"' && last != '\r' && last != '\n');
                }
            }
            EXPECT_EQ(joined, text);
        }
    }
}

TEST(CsvSlicer, PieceNamesBesideTheSource) {
    EXPECT_EQ(QFileInfo(slicePiecePath("/data/x/big.export.csv", 7)).fileName(), "big.export_Crafted_7.csv");
    EXPECT_EQ(slicePiecePath("/data/x/plain", 2), "/data/x/plain_Crafted_2");
    FilesFolder folder;
    const SliceRun run = slice(folder, "h\r\n1\r\n", settings(1, 5), nullptr, "noext");
    EXPECT_EQ(run.names, QStringList({"noext_Crafted_1"}));
}

TEST(CsvSlicer, EncodingsOfSourceAndPieces) {
    FilesFolder folder;
    const QString text = QStringLiteral("Товар;Цена\r\nЧайник;5\r\n");
    // A UTF-8 source with a byte-order mark to ANSI pieces.
    CsvSliceSettings toAnsi = settings(1, 1);
    toAnsi.outputUtf8 = false;
    SliceRun run = slice(folder, kBom + text.toUtf8(), toAnsi);
    ASSERT_EQ(run.pieces.size(), 1);
    EXPECT_EQ(run.pieces[0], gridora::text::encodeAnsi(text));
    // "UTF8" asked for a source that is not UTF-8: read as ANSI, written as UTF-8.
    run = slice(folder, gridora::text::encodeAnsi(text), settings(1, 1));
    ASSERT_EQ(run.pieces.size(), 1);
    EXPECT_EQ(QString::fromUtf8(run.pieces[0]), text);
}

TEST(CsvSlicer, StopKeepsSavedPiecesAndWritesNothingMore) {
    FilesFolder folder;
    QByteArray source = "h\r\n";
    for (int i = 0; i < 200; ++i)
        source += QByteArray::number(i) + ";товар\r\n";
    StopAtReport stop(4);
    const SliceRun run = slice(folder, source, settings(1, 10, 64), &stop);
    EXPECT_TRUE(run.outcome.stopped);
    EXPECT_FALSE(run.pieces.isEmpty());
    EXPECT_LT(run.pieces.size(), 20);
    const QStringList onDisk = QDir(folder.folder()).entryList({"*_Crafted_*"}, QDir::Files);
    EXPECT_EQ(onDisk.size(), run.pieces.size());
    EXPECT_EQ(run.pieces.last(),
              "h\r\n" + source.mid(3).split('\n').mid(10 * (run.pieces.size() - 1), 10).join('\n') + "\n");
}

TEST(CsvSlicer, AnOpenQuoteStopsWithAMessageNamingItsRow) {
    FilesFolder folder;
    QByteArray source = "h\r\n1\r\n2;\"never closed\r\n";
    source += QByteArray(400, 'x');
    CsvSliceSettings s = settings(1, 1, 32);
    s.openQuoteLimit = 100;
    const SliceRun run = slice(folder, source, s);
    EXPECT_TRUE(run.outcome.failed);
    EXPECT_EQ(run.messages, QStringList({sliceOpenQuoteMessage(3)}));
    EXPECT_EQ(run.pieces, QList<QByteArray>({"h\r\n1\r\n"}));
}

TEST(CsvSlicer, PortionsLargerThanAReadBlockCountAndCutTheSame) {
    FilesFolder folder;
    // About 3 MB of rows with quoted line breaks: portions of megabytes are read in smaller blocks and
    // give the pieces that small portions give; the counter counts portions.
    QByteArray source = "h;text\r\n";
    for (int i = 0; source.size() < 3'000'000; ++i)
        source += QByteArray::number(i) + ";\"line\r\nnext \"\"" + QByteArray(60, 'x') + "\"\"\"\r\n";
    const SliceRun reference = slice(folder, source, settings(1, 7000, 65'536));
    ASSERT_GT(reference.pieces.size(), 2);
    QByteArray glued = reference.pieces.first();
    for (qsizetype p = 1; p < reference.pieces.size(); ++p)
        glued += reference.pieces[p].sliced(reference.pieces[p].indexOf("\r\n") + 2);
    EXPECT_TRUE(glued.startsWith(source)); // the last piece ends with one more row end
    for (const qint64 portion : {qint64(1'000'000), qint64(2'000'000), qint64(10'000'000)}) {
        const SliceRun run = slice(folder, source, settings(1, 7000, portion));
        EXPECT_EQ(run.outcome.portionsRead, (source.size() + portion - 1) / portion) << portion;
        EXPECT_TRUE(run.pieces == reference.pieces) << portion;
    }
}

TEST(CsvSlicer, AFailedWriteStopsTheRunAndSaysSo) {
    FilesFolder folder;
    CsvSliceSettings s = settings(1, 1);
    s.path = folder.write("goods.csv", "h\r\n1\r\n" + QByteArray(200, 'x') + "\r\n3\r\n");
    ScriptedNotifier notifier;
    gridora::app::NullProgress progress;
    CsvSliceOutcome outcome;
    {
        // The first piece fits in 64 bytes, the second does not.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        outcome = sliceCsvFile(s, progress, notifier);
    }
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.pieces, QStringList({folder.path("goods_Crafted_1.csv")}));
    ASSERT_EQ(notifier.texts().size(), 1);
    EXPECT_TRUE(notifier.texts()[0].startsWith("Ошибка сохранения файла: "))
        << notifier.texts()[0].toStdString();
    EXPECT_EQ(QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"goods.csv", "goods_Crafted_1.csv"}));
}

TEST(CsvSlicer, PathMessages) {
    ScriptedNotifier notifier;
    gridora::app::NullProgress none;
    CsvSliceSettings s;
    sliceCsvFile(s, none, notifier);
    s.path = "/nowhere/at/all.csv";
    sliceCsvFile(s, none, notifier);
    EXPECT_EQ(notifier.texts(),
              QStringList({kSliceNoPathMessage, QStringLiteral("Файла /nowhere/at/all.csv не существует!")}));
}

} // namespace

namespace {

// A UTF-8 price list whose rows 3 and 4 hold characters Windows-1251 has no byte for; row 2 has a line
// break inside a quoted cell, so that file lines and rows differ.
const QByteArray kPriceSource =
    QStringLiteral("Товар;Цена\r\n\"Чайник\r\nбелый\";5\r\nКружка;\"2 499 ₽\"\r\n"
                   "Ложка;\"Скидка 10% 🔥\"\r\n")
        .toUtf8();

} // namespace

// Cutting a UTF-8 file into ANSI pieces asks nothing: "?" is written, and one message at the end says
// how many characters and where the first one was, whatever the portion size.
TEST(CsvSlicer, AnsiPiecesSayWhatTheyReplaced) {
    for (const qint64 portion : {qint64(3), qint64(7), qint64(10'000'000)}) {
        SCOPED_TRACE(portion);
        FilesFolder folder; // a folder of its own: a second slicing takes the next free piece names
        CsvSliceSettings s = settings(1, 1, portion);
        s.outputUtf8 = false;
        const SliceRun run = slice(folder, kPriceSource, s);
        ASSERT_EQ(run.pieces.size(), 3);
        EXPECT_EQ(run.pieces[1], gridora::text::encodeAnsi(u"Товар;Цена\r\nКружка;\"2 499 ?\"\r\n"));
        EXPECT_EQ(run.pieces[2], gridora::text::encodeAnsi(u"Товар;Цена\r\nЛожка;\"Скидка 10% ??\"\r\n"));
        EXPECT_EQ(run.outcome.replaced.characters, 2);
        const QString piece = QDir::toNativeSeparators(folder.path(QStringLiteral("goods_Crafted_2.csv")));
        const QString expected =
            QStringLiteral(
                "Части записаны в ANSI (Windows-1251) с заменой на «?»: символов, "
                "которых нет в этой кодировке: 2; первый — «₽» (U+20BD) "
                "в "
                "строке 3 исходного файла (часть ") +
            piece + QStringLiteral(").\r\nЧтобы сохранить все символы, выберите для частей UTF8.");
        EXPECT_EQ(run.messages, QStringList{expected});
    }
    // Pieces in UTF-8 keep every character and say nothing.
    FilesFolder folder;
    const SliceRun utf8 = slice(folder, kPriceSource, settings(1, 1));
    EXPECT_TRUE(utf8.messages.isEmpty());
    EXPECT_TRUE(utf8.pieces[1].contains(QStringLiteral("2 499 ₽").toUtf8()));
}
