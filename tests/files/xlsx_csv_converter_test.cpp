#include "files/xlsx_csv_converter.h"

#include "../app/csv_test_support.h"
#include "../app/xlsx_workbooks.h"
#include "file_size_limit.h"
#include "files_test_support.h"
#include "text/cp1251_codec.h"
#include "text_literals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace gridora;
using files::XlsxCsvOutcome;
using files::XlsxCsvSettings;

namespace {

// A copy of a made workbook in a folder of the test's own, so the CSV files written beside it are the test's.
QString copyInto(const FilesFolder& folder, const QString& source, const QString& name) {
    const QString target = folder.path(name);
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(source, target)) << source.toStdString();
    return target;
}

QStringList csvFilesIn(const FilesFolder& folder) {
    return QDir(folder.folder()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
}

struct Converted {
    XlsxCsvOutcome outcome;
    QString csv;
    QByteArray bytes;
};

Converted convert(const QString& workbook, const XlsxCsvSettings& settings, RecordingNotifier& notifier) {
    app::NullProgress progress;
    Converted c;
    c.outcome = files::convertWorkbookToCsv(workbook, settings, notifier, progress, c.csv);
    if (!c.csv.isEmpty())
        c.bytes = FilesFolder::read(c.csv);
    return c;
}

// The rich workbook's CSV with the default settings, without the byte-order mark.
const char* const kRichCsv = "\"Имя\";\"\";\"Цена\"\r\n"
                             "\"Чайник красный новый\";\"с пробелами\";\"1234,5\";\"дюйм \"\"27\"\"\";"
                             "\"31.12.2023\";\"ЛОЖЬ\";\"2469\"\r\n"
                             "\r\n"
                             "\r\n"
                             "\"\";\"\";\"\";\"после пропуска\"\r\n";

} // namespace

// Rich text runs, shared strings, numbers, dates, booleans, cached formulas, gaps, blanks and quotes, on a
// sheet with a Cyrillic name, as XlsxWriter writes them and as LibreOffice saves the same workbook.
TEST(XlsxCsvConverter, WorkbooksOfOtherProgramsBecomeTheSameCsv) {
    const QString made = xlsx_workbooks::made(QStringLiteral("rich"));
    ASSERT_FALSE(made.isEmpty());
    QStringList sources{made};
    const QString byLibreOffice = xlsx_workbooks::savedByLibreOffice(made);
    ASSERT_FALSE(HasFailure());
    if (!byLibreOffice.isEmpty())
        sources.append(byLibreOffice);
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        FilesFolder folder;
        RecordingNotifier notifier;
        const Converted c = convert(copyInto(folder, source, QStringLiteral("прайс.xlsx")), {}, notifier);
        EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
        ASSERT_EQ(c.outcome, XlsxCsvOutcome::Written);
        EXPECT_EQ(c.csv, folder.path(QStringLiteral("прайс.csv")));
        EXPECT_EQ(QString::fromUtf8(c.bytes), QString::fromUtf8(QByteArray(kBom) + kRichCsv));
    }
    if (byLibreOffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: only the XlsxWriter workbook was read";
}

// An error cell writes its code and the row goes on.
TEST(XlsxCsvConverter, ErrorCellsWriteTheirCode) {
    const QString made = xlsx_workbooks::made(QStringLiteral("errors"));
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    RecordingNotifier notifier;
    const Converted c = convert(copyInto(folder, made, QStringLiteral("e.xlsx")), {}, notifier);
    ASSERT_EQ(c.outcome, XlsxCsvOutcome::Written);
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_EQ(c.bytes, QByteArray(kBom) + "\"до\";\"#N/A\";\"после\"\r\n\"#DIV/0!\";\"7\"\r\n");
}

TEST(XlsxCsvConverter, SeparatorQuoteAndEncoding) {
    const QString made = xlsx_workbooks::made(QStringLiteral("rich"));
    ASSERT_FALSE(made.isEmpty());
    struct Case {
        const char* what;
        QString separator;
        QString quote;
        bool utf8;
        QString expected;
    };
    const QString tail = QStringLiteral("\r\n\r\n");
    const QList<Case> cases{
        {"no quote: an empty first cell starts with the separator", QStringLiteral(";"), QString(), true,
         QStringLiteral("Имя;;Цена\r\nЧайник красный новый;с пробелами;1234,5;дюйм \"27\";31.12.2023;ЛОЖЬ;"
                        "2469\r\n") +
             tail + QStringLiteral(";;;после пропуска\r\n")},
        {"tab and apostrophe, ANSI", QStringLiteral("\t"), QStringLiteral("'"), false,
         QStringLiteral(
             "'Имя'\t''\t'Цена'\r\n'Чайник красный новый'\t'с пробелами'\t'1234,5'\t'дюйм \"27\"'\t"
             "'31.12.2023'\t'ЛОЖЬ'\t'2469'\r\n") +
             tail + QStringLiteral("''\t''\t''\t'после пропуска'\r\n")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FilesFolder folder;
        RecordingNotifier notifier;
        XlsxCsvSettings settings;
        settings.separator = k.separator;
        settings.quote = k.quote;
        settings.utf8 = k.utf8;
        const Converted c = convert(copyInto(folder, made, QStringLiteral("a.xlsx")), settings, notifier);
        ASSERT_EQ(c.outcome, XlsxCsvOutcome::Written);
        const QByteArray expected =
            k.utf8 ? QByteArray(kBom) + k.expected.toUtf8() : text::encodeAnsi(k.expected);
        EXPECT_EQ(c.bytes, expected) << c.bytes.toStdString();
    }
}

// An old binary workbook converts cell for cell as the same sheet saved as XLSX: LibreOffice saves a
// 10,000-row sheet of texts, whole and fractional numbers, dates and times as .xls, and that .xls as .xlsx.
TEST(XlsxCsvConverter, AnXlsWorkbookGivesTheCsvOfTheSameSheetSavedAsXlsx) {
    const QString made = xlsx_workbooks::made(QStringLiteral("typed"), {QStringLiteral("10000")});
    ASSERT_FALSE(made.isEmpty());
    const QString xls = xlsx_workbooks::convertedByLibreOffice(made, QStringLiteral("xls"));
    if (xls.isEmpty() && !HasFailure())
        GTEST_SKIP()
            << "LibreOffice (soffice) is not installed: scripts/deps --tests installs libreoffice-calc-nogui";
    ASSERT_FALSE(xls.isEmpty());
    const QString xlsx = xlsx_workbooks::convertedByLibreOffice(xls, QStringLiteral("xlsx"));
    ASSERT_FALSE(xlsx.isEmpty());
    FilesFolder folder;
    RecordingNotifier notifier;
    const Converted fromXls = convert(copyInto(folder, xls, QStringLiteral("прайс.xls")), {}, notifier);
    const Converted fromXlsx = convert(copyInto(folder, xlsx, QStringLiteral("прайс.xlsx")), {}, notifier);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join(" | ").toStdString();
    ASSERT_EQ(fromXls.outcome, XlsxCsvOutcome::Written);
    ASSERT_EQ(fromXlsx.outcome, XlsxCsvOutcome::Written);
    EXPECT_EQ(fromXls.csv, folder.path(QStringLiteral("прайс.csv")));
    const QList<QByteArray> a = fromXls.bytes.split('\n');
    const QList<QByteArray> b = fromXlsx.bytes.split('\n');
    ASSERT_GE(a.size(), 10000);
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i], b[i]) << "line " << i;
    EXPECT_EQ(QString::fromUtf8(a[1]),
              QStringLiteral("\"Товар «1» \"\"в кавычках\"\"\";\"-34993\";\"-99,63\";"
                             "\"26.12.1999\";\"01.01.2020 01:00:07\";\"07:01:13\"\r"));

    // The reading of the old book reports from its first block on, and a stop there writes no file.
    StoppingProgress stopping(2); // the first report is the start's 0 %
    QString csv;
    EXPECT_EQ(files::convertWorkbookToCsv(copyInto(folder, xls, QStringLiteral("стоп.xls")), {}, notifier,
                                          stopping, csv),
              XlsxCsvOutcome::Stopped);
    EXPECT_GT(stopping.lastPercent, 0);
    EXPECT_TRUE(csv.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("стоп.csv"))));
    EXPECT_TRUE(notifier.messages.isEmpty());
    // A stop half-way through the reading (where an import keeps the rows read as a part of the book)
    // writes no part of the sheet either.
    RecordingProgress halfway(50);
    EXPECT_EQ(files::convertWorkbookToCsv(copyInto(folder, xls, QStringLiteral("половина.xls")), {}, notifier,
                                          halfway, csv),
              XlsxCsvOutcome::Stopped);
    EXPECT_TRUE(csv.isEmpty());
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("половина.csv"))));
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// The run: items in order, capitals in the extension, other items skipped, a second conversion gets a
// numbered name, a broken old-format workbook and a corrupt archive are said and write nothing.
TEST(XlsxCsvConverter, ARunOverAListOfFiles) {
    const QString made = xlsx_workbooks::made(QStringLiteral("errors"));
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    const QString upper = copyInto(folder, made, QStringLiteral("КНИГА.XLSX"));
    QByteArray archive = FilesFolder::read(made);
    const QString corrupt = folder.write(QStringLiteral("битая.xlsx"), archive.left(archive.size() / 2));
    const QString old = folder.write(QStringLiteral("старая.xls"), QByteArray("\xD0\xCF\x11\xE0", 4));
    const QString other = folder.write(QStringLiteral("таблица.csv"), QByteArray("a;b\r\n"));

    XlsxCsvSettings settings;
    settings.workbooks = {QStringLiteral("  ") + upper + QStringLiteral("  "), other, corrupt, old, upper};
    RecordingNotifier notifier;
    app::NullProgress progress;
    QList<int> percents;
    const files::XlsxCsvRun run =
        files::convertWorkbooksToCsv(settings, notifier, progress, [&](int p) { percents.append(p); });
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.written, (QStringList{folder.path(QStringLiteral("КНИГА.csv")),
                                        folder.path(QStringLiteral("КНИГА_1.csv"))}));
    EXPECT_EQ(percents, (QList<int>{20, 40, 60, 80, 100}));
    // One summary at the end, after the workbooks that followed the failed ones were converted: the count,
    // then each failed file by its path with the reason, in Russian. An ".xls" that is no workbook is read
    // (and refused) as an old-format one.
    ASSERT_EQ(notifier.messages.size(), 1) << notifier.messages.join(" | ").toStdString();
    const QStringList lines = notifier.messages[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3) << notifier.messages[0].toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Не удалось преобразовать книг: 2 из 4."));
    EXPECT_EQ(lines[1], QStringLiteral("Ошибка открытия XLSX файла ") + corrupt +
                            QStringLiteral(" (файл не является книгой XLSX: файл не является архивом ZIP)!"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Ошибка открытия XLS файла ") + old))
        << lines[2].toStdString();
    EXPECT_EQ(csvFilesIn(folder), (QStringList{QStringLiteral("КНИГА.csv"), QStringLiteral("КНИГА_1.csv"),
                                               QStringLiteral("таблица.csv")}));

    RecordingNotifier empty;
    EXPECT_TRUE(files::convertWorkbooksToCsv({}, empty, progress).written.isEmpty());
    EXPECT_EQ(empty.messages, QStringList{files::emptyWorkbookListMessage()});
}

// A stopped conversion writes no partial file, and the run goes no further.
TEST(XlsxCsvConverter, AStopWritesNoFile) {
    const QString made = xlsx_workbooks::made(QStringLiteral("big"), {QStringLiteral("20000")});
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    const QString workbook = copyInto(folder, made, QStringLiteral("big.xlsx"));
    XlsxCsvSettings settings;
    settings.workbooks = {workbook, workbook};
    RecordingNotifier notifier;
    StoppingProgress stopping(3);
    const files::XlsxCsvRun run = files::convertWorkbooksToCsv(settings, notifier, stopping);
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(run.written.isEmpty());
    EXPECT_TRUE(notifier.messages.isEmpty());
    EXPECT_TRUE(csvFilesIn(folder).isEmpty());
}

// Rows streamed straight into the file, flushed in blocks: every row arrives, in order.
TEST(XlsxCsvConverter, ALargeWorkbookIsStreamed) {
    const int rows = 20000;
    const QString made = xlsx_workbooks::made(QStringLiteral("big"), {QString::number(rows)});
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    RecordingNotifier notifier;
    const Converted c = convert(copyInto(folder, made, QStringLiteral("big.xlsx")), {}, notifier);
    ASSERT_EQ(c.outcome, XlsxCsvOutcome::Written);
    const QList<QByteArray> lines = c.bytes.split('\n');
    ASSERT_EQ(lines.size(), rows + 1);
    EXPECT_EQ(lines[0], QByteArray(kBom) + "\"Название\";\"Номер\"\r");
    EXPECT_EQ(lines[rows - 1],
              QStringLiteral("\"Товар номер %1 с длинным названием\";\"%1\"\r").arg(rows - 1).toUtf8());
    EXPECT_TRUE(lines[rows].isEmpty());
}

// Many failing workbooks: the summary names the first few and counts the rest.
TEST(XlsxCsvConverter, ManyFailuresAreSummedUpOnce) {
    FilesFolder folder;
    XlsxCsvSettings settings;
    for (int i = 1; i <= 8; ++i)
        settings.workbooks.append(
            folder.write(QStringLiteral("не книга %1.xlsx").arg(i), QByteArray("текст")));
    const QString made = xlsx_workbooks::made(QStringLiteral("errors"));
    ASSERT_FALSE(made.isEmpty());
    settings.workbooks.append(copyInto(folder, made, QStringLiteral("книга.xlsx")));
    RecordingNotifier notifier;
    app::NullProgress progress;
    const files::XlsxCsvRun run = files::convertWorkbooksToCsv(settings, notifier, progress);
    EXPECT_EQ(run.failed, 8);
    EXPECT_EQ(run.written, QStringList{folder.path(QStringLiteral("книга.csv"))});
    ASSERT_EQ(notifier.messages.size(), 1);
    const QString& summary = notifier.messages[0];
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Не удалось преобразовать книг: 8 из 9.")));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(summary.contains(settings.workbooks[i - 1])) << i;
    EXPECT_FALSE(summary.contains(settings.workbooks[5]));
    EXPECT_TRUE(summary.endsWith(QStringLiteral("… и ещё сообщений: 3")));
}

// A CSV that cannot be written (a file size limit standing in for a full disk): the message names the CSV
// and says why in Russian, and no partial file is left.
TEST(XlsxCsvConverter, AFailedWriteNamesTheFileAndTheReason) {
    const QString made = xlsx_workbooks::made(QStringLiteral("big"), {QStringLiteral("20000")});
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    const QString workbook = copyInto(folder, made, QStringLiteral("big.xlsx"));
    RecordingNotifier notifier;
    Converted c;
    {
        FileSizeLimit limit{rlim_t(64) << 10};
        ASSERT_TRUE(limit.active());
        c = convert(workbook, {}, notifier);
    }
    EXPECT_EQ(c.outcome, XlsxCsvOutcome::Failed);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(notifier.messages[0], QStringLiteral("Не удалось сохранить файл ") +
                                        folder.path(QStringLiteral("big.csv")) +
                                        QStringLiteral(" (файл слишком большой)!"));
    EXPECT_TRUE(csvFilesIn(folder).isEmpty());
}

// A run in ANSI asks nothing on its way: the characters Windows-1251 cannot hold become "?", and one
// message at the end names the file, the count and the sheet cell of the first.
TEST(XlsxCsvConverter, AnAnsiRunSaysWhatItReplaced) {
    const QString made = xlsx_workbooks::made(QStringLiteral("prices"));
    ASSERT_FALSE(made.isEmpty());
    FilesFolder folder;
    XlsxCsvSettings settings;
    settings.utf8 = false;
    settings.workbooks = {copyInto(folder, made, QStringLiteral("prices.xlsx"))};
    RecordingNotifier notifier;
    app::NullProgress progress;
    const files::XlsxCsvRun run = files::convertWorkbooksToCsv(settings, notifier, progress);
    ASSERT_EQ(run.written.size(), 1);
    EXPECT_EQ(
        FilesFolder::read(run.written[0]),
        text::encodeAnsi(u"\"Название\";\"Цена\";\"Акция\"\r\n\"Чайник\";\"2 499 ?\";\"Скидка 10% ??\"\r\n"
                         u"\"Кружка\";\"350\";\"Ёлочная\"\r\n"));
    EXPECT_EQ(
        notifier.messages,
        QStringList{
            QStringLiteral("Файл ") + QDir::toNativeSeparators(run.written[0]) +
            QStringLiteral(
                " записан в ANSI (Windows-1251) с заменой на «?»: символов, которых нет "
                "в этой кодировке: 2; первый — «₽» (U+20BD) в строке 2, "
                "столбце "
                "2.\r\n"
                "Чтобы сохранить все символы, выберите UTF-8.")});
    // The same workbook in UTF-8 keeps every character and says nothing.
    settings.utf8 = true;
    RecordingNotifier quiet;
    const files::XlsxCsvRun utf8 = files::convertWorkbooksToCsv(settings, quiet, progress);
    ASSERT_EQ(utf8.written.size(), 1);
    EXPECT_TRUE(FilesFolder::read(utf8.written[0]).contains(QStringLiteral("Скидка 10% 🔥").toUtf8()));
    EXPECT_TRUE(quiet.messages.isEmpty());
}
