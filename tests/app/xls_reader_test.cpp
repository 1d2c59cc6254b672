#include "app/compound_file.h"
#include "app/workspace.h"
#include "app/xls_reader.h"
#include "app/xlsx_exchange.h"
#include "csv_test_support.h"
#include "workspace_fixture.h"
#include "xlsx_workbooks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

using namespace gridora::app;

namespace {

using Cells = QMap<std::pair<int, int>, QString>; // (row, column), 1-based

const QString kScript = QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xls/make_xls_books.py");

// The books of these tests, made once per test process by writers that are not ours: openpyxl sources
// converted by LibreOffice ("MS Excel 97") in one soffice run, the npm "xlsx" package (BIFF8, BIFF5,
// BIFF2), and books rebuilt from those where their layout is the point (make_xls_books.py craft).
class XlsBooks : public ::testing::Test {
public:
    // ctest runs each test in a process of its own, several at once: the books are made once per build
    // folder, by the first process under a lock, in a folder named by the makers' own text, and the others
    // read them there.
    static void SetUpTestSuite() {
        QCryptographicHash makers(QCryptographicHash::Sha1);
        for (const QString& maker :
             {kScript, QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xls/write_sheetjs_books.js")}) {
            QFile file(maker);
            if (file.open(QIODevice::ReadOnly))
                makers.addData(file.readAll());
        }
        const QString root = QStringLiteral(GRIDORA_BINARY_DIR "/xls_test_books");
        QDir().mkpath(root);
        QLockFile lock(root + QStringLiteral("/make.lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            error_ = QStringLiteral("the lock of ") + root + QStringLiteral(" cannot be taken");
            return;
        }
        folder_ = root + u'/' + QString::fromLatin1(makers.result().toHex().left(16));
        const QString done = folder_ + QStringLiteral("/done");
        if (QFile::exists(done))
            return;
        QDir(folder_).removeRecursively();
        QDir().mkpath(folder_);
        error_ = make();
        if (error_.isEmpty())
            QFile(done).open(QIODevice::WriteOnly);
    }

    static QString path(const QString& name) { return QDir(folder_).filePath(name); }
    static QString error() { return error_; }

    // The first worksheet's cells as our reader gives them; empty with a failure when it cannot read it.
    static Cells ours(const QString& file, int* lastRow = nullptr, int* lastColumn = nullptr) {
        WorkbookReader reader;
        Cells out;
        if (!reader.open(file)) {
            ADD_FAILURE() << file.toStdString() << ": " << reader.errorText().toStdString();
            return out;
        }
        NullProgress progress;
        const auto result = reader.readRows(
            [&](const XlsxReader::Row& row) {
                for (qsizetype i = 0; i < row.columns.size(); ++i)
                    out.insert({row.number, row.columns[i]}, row.texts[i]);
                return true;
            },
            progress);
        EXPECT_EQ(result, XlsxReader::ReadResult::Done) << reader.errorText().toStdString();
        if (lastRow)
            *lastRow = reader.lastRow();
        if (lastColumn)
            *lastColumn = reader.lastColumn();
        return out;
    }

    // Each book's first worksheet as xlrd reads it (one xlrd run for all of them), each value rendered by
    // the program's rules: texts with CR LF, numbers by their format (XlsxReader::numberFormatIsDate and
    // numberText), booleans and errors. Keyed by the book's path; the book's own line under "about".
    struct XlrdBook {
        QJsonObject about;
        Cells cells;
    };
    static QHash<QString, XlrdBook> xlrd(const QStringList& files) {
        QString output;
        QHash<QString, XlrdBook> out;
        if (!xlsx_workbooks::run(xlsx_workbooks::python(),
                                 QStringList{kScript, QStringLiteral("xlrd")} + files, output)) {
            ADD_FAILURE() << "xlrd: " << output.toStdString();
            return out;
        }
        XlrdBook* book = nullptr;
        bool date1904 = false;
        for (const QString& line : output.split(u'\n')) {
            if (!line.startsWith(u'{'))
                continue; // xlrd's own notes
            const QJsonObject o = QJsonDocument::fromJson(line.toUtf8()).object();
            if (o.contains(QLatin1String("file"))) {
                book = &out[o.value(QLatin1String("file")).toString()];
                book->about = o;
                date1904 = o.value(QLatin1String("datemode")).toInt() == 1;
                continue;
            }
            if (!book)
                continue;
            const int type = o.value(QLatin1String("t")).toInt();
            const QJsonValue v = o.value(QLatin1String("v"));
            QString text;
            switch (type) {
            case 1: // text
                text = XlsxReader::withCrLf(v.toString());
                break;
            case 2: // number
            case 3: // date (xlrd's own judgement; ours decides)
                text = XlsxReader::numberText(
                    v.toDouble(),
                    XlsxReader::numberFormatIsDate(o.value(QLatin1String("k")).toInt(),
                                                   o.value(QLatin1String("f")).toString()),
                    date1904);
                break;
            case 4:
                text = XlsxReader::booleanText(v.toInt() != 0);
                break;
            case 5:
                text = o.value(QLatin1String("e")).toString();
                break;
            default:
                break;
            }
            if (!text.isEmpty())
                book->cells.insert(
                    {o.value(QLatin1String("r")).toInt() + 1, o.value(QLatin1String("c")).toInt() + 1}, text);
        }
        return out;
    }

private:
    // A profile that has never been closed after a start in the window-less mode is taken for a first
    // start each time, which runs LibreOffice's slow first-start checks (tens of seconds): a new profile
    // gets the version of the installed LibreOffice as the last version it ran.
    static void seedProfile(const QString& profile, const QString& soffice) {
        const QString registry = profile + QStringLiteral("/user/registrymodifications.xcu");
        if (QFile::exists(registry))
            return;
        QFile defaults(QFileInfo(QFileInfo(soffice).canonicalFilePath())
                           .dir()
                           .filePath(QStringLiteral("../share/registry/main.xcd")));
        if (!defaults.open(QIODevice::ReadOnly))
            return;
        const auto match = QRegularExpression(QStringLiteral("ooSetupVersion\">\\s*<value>([^<]+)</value>"))
                               .match(QString::fromUtf8(defaults.readAll()));
        if (!match.hasMatch() || !QDir().mkpath(profile + QStringLiteral("/user")))
            return;
        QFile out(registry);
        if (out.open(QIODevice::WriteOnly))
            out.write(
                QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                               "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
                               "<item oor:path=\"/org.openoffice.Setup/Product\"><prop "
                               "oor:name=\"ooSetupLastVersion\" oor:op=\"fuse\"><value>%1</value></prop>"
                               "</item>\n</oor:items>\n")
                    .arg(match.captured(1))
                    .toUtf8());
    }

    static QString make() {
        const QString folder = folder_;
        QString output;
        const QString python = xlsx_workbooks::python();
        QDir(folder).mkpath(QStringLiteral("src"));
        QDir(folder).mkpath(QStringLiteral("lo"));
        if (!xlsx_workbooks::run(python, {kScript, QStringLiteral("sources"), path(QStringLiteral("src"))},
                                 output))
            return QStringLiteral("make_xls_books.py sources: ") + output;
        // Every LibreOffice conversion in one soffice run, with a profile of its own.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            return QStringLiteral("LibreOffice (soffice) is not installed: scripts/deps --tests installs "
                                  "libreoffice-calc-nogui");
        const QString profile = QStringLiteral(GRIDORA_BINARY_DIR "/xls_test_lo_profile");
        seedProfile(profile, soffice);
        QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(profile).toString(),
                              QStringLiteral("--headless"),
                              QStringLiteral("--convert-to"),
                              QStringLiteral("xls"),
                              QStringLiteral("--outdir"),
                              path(QStringLiteral("lo"))};
        for (const QString& source : QDir(path(QStringLiteral("src"))).entryList({QStringLiteral("*.xlsx")}))
            arguments.append(path(QStringLiteral("src/") + source));
        if (!xlsx_workbooks::run(soffice, arguments, output) ||
            !QFile::exists(path(QStringLiteral("lo/lo_types.xls"))))
            return QStringLiteral("LibreOffice: ") + output;

        // The npm "xlsx" package at the version scripts/deps --tests pins and installs among the build's made
        // files (which the sanitizer pass's tests share with the first build's).
        const QString modules = made_files::folder() + QStringLiteral("/npm");
        if (!QFile::exists(modules + QStringLiteral("/node_modules/xlsx/package.json")))
            return QStringLiteral("the npm package xlsx is not in ") + modules +
                   QStringLiteral(": scripts/deps --tests installs it (GRIDORA_BUILD_DIR=<build folder> "
                                  "scripts/deps --tests "
                                  "for a build folder other than build)");
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            return QStringLiteral("node is not installed: scripts/deps --tests installs it");
        if (!xlsx_workbooks::run(node,
                                 {QStringLiteral(GRIDORA_SOURCE_DIR "/tests/data/xls/write_sheetjs_books.js"),
                                  modules, folder},
                                 output))
            return QStringLiteral("write_sheetjs_books.js: ") + output;

        const QList<std::pair<QString, QString>> crafted{
            {QStringLiteral("macrofirst"), QStringLiteral("lo/lo_twosheets.xls")},
            {QStringLiteral("chartfirst"), QStringLiteral("lo/lo_types.xls")},
            {QStringLiteral("password"), QStringLiteral("lo/lo_twosheets.xls")},
            {QStringLiteral("dimensions"), QStringLiteral("lo/lo_twosheets.xls")},
            {QStringLiteral("upper"), QStringLiteral("sheetjs_small.xls")},
            {QStringLiteral("difat"), QStringLiteral("lo/lo_1904.xls")},
            {QStringLiteral("cp1258"), QStringLiteral("sheetjs_biff5.xls")},
            {QStringLiteral("sstsplit"), QString()}};
        QStringList craft{kScript, QStringLiteral("craft")};
        for (const auto& [kind, source] : crafted)
            craft << kind << path(source) << path(QStringLiteral("craft_") + kind + QStringLiteral(".xls"));
        if (!xlsx_workbooks::run(python, craft, output))
            return QStringLiteral("make_xls_books.py craft: ") + output;
        return {};
    }

    static inline QString folder_;
    static inline QString error_;
};

QString describe(const Cells& cells) {
    QStringList out;
    for (auto it = cells.begin(); it != cells.end() && out.size() < 12; ++it)
        out.append(
            QStringLiteral("(%1,%2)=%3").arg(it.key().first).arg(it.key().second).arg(it.value().left(40)));
    return out.join(QStringLiteral(" "));
}

} // namespace

// Every cell of every book equals xlrd's value rendered by the program's rules.
TEST_F(XlsBooks, EveryCellEqualsWhatXlrdReadsRenderedByTheProgramsRules) {
    ASSERT_TRUE(error().isEmpty()) << error().toStdString();
    struct Case {
        QString file;
        int biff;
        QString cell; // a cell that must be there (row, column, text)
        int row, column;
    };
    const QString longCyrillic = QString(10000, QChar(u'Ж'));
    const QString longShared = QStringLiteral("Описание товара ").repeated(600);
    const QList<Case> cases{
        {QStringLiteral("craft_chartfirst.xls"), 8, longCyrillic, 2,
         10}, // after a chart (an empty worksheet in LO)
        {QStringLiteral("craft_chartfirst.xls"), 8, QStringLiteral("abc").repeated(3334), 3, 10},
        {QStringLiteral("craft_chartfirst.xls"), 8, longShared, 2, 11},
        {QStringLiteral("craft_chartfirst.xls"), 8, QStringLiteral("ЛОЖЬ"), 4, 10},
        {QStringLiteral("craft_chartfirst.xls"), 8, QStringLiteral("#DIV/0!"), 6, 8},
        {QStringLiteral("craft_chartfirst.xls"), 8, QStringLiteral("Объединённые ячейки"), 45, 1},
        {QStringLiteral("craft_chartfirst.xls"), 8, QStringLiteral("12.01.1900 12:00:00"), 2,
         12}, // [h]:mm:ss
        {QStringLiteral("lo/lo_1904.xls"), 8, QStringLiteral("29.02.2024"), 1, 2},
        {QStringLiteral("lo/lo_typed.xls"), 8, QStringLiteral("Товар!"), 3, 9},
        {QStringLiteral("sheetjs_biff8.xls"), 8, QStringLiteral("Товар №1 «ёЁ»"), 2, 2},
        {QStringLiteral("sheetjs_biff8_1904.xls"), 8, QStringLiteral("ЛОЖЬ"), 2, 7},
        {QStringLiteral("sheetjs_biff5.xls"), 5, QStringLiteral("#REF!"), 4, 8},
        {QStringLiteral("sheetjs_biff2.xls"), 2, QStringLiteral("ИСТИНА"), 3, 7},
        {QStringLiteral("craft_macrofirst.xls"), 8, QStringLiteral("Чайник"), 2, 1},
        {QStringLiteral("craft_dimensions.xls"), 8, QStringLiteral("не этот лист"), 1, 1},
        {QStringLiteral("sheetjs_small.xls"), 8, QStringLiteral("1,5"), 1, 2}, // in the mini stream
        {QStringLiteral("craft_upper.xls"), 8, QStringLiteral("Маленькая"), 1, 1},
        {QStringLiteral("craft_difat.xls"), 8, QStringLiteral("3,25"), 1, 4},
        {QStringLiteral("craft_sstsplit.xls"), 8,
         QStringLiteral("Latin part ").repeated(40) + QStringLiteral("Кириллица ").repeated(40), 1, 1},
        {QStringLiteral("craft_sstsplit.xls"), 8,
         QStringLiteral("Ёлка ") + QStringLiteral("tail").repeated(30), 2, 1},
        {QStringLiteral("craft_cp1258.xls"), 5, QStringLiteral("\u0102\u0309t\u0301 1"), 2, 1},
    };
    QStringList files;
    for (const Case& c : cases)
        if (!files.contains(path(c.file)))
            files.append(path(c.file));
    const QHash<QString, XlrdBook> read = xlrd(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QJsonObject about = read.value(path(c.file)).about;
        const Cells expected = read.value(path(c.file)).cells;
        int lastRow = 0, lastColumn = 0;
        const Cells got = ours(path(c.file), &lastRow, &lastColumn);
        EXPECT_EQ(about.value(QLatin1String("biff")).toInt() / 10, c.biff == 5 ? 7 : c.biff)
            << "the writer made another BIFF version than this case is for";
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(got.value({c.row, c.column}), c.cell);
        if (got != expected) {
            for (auto it = expected.begin(); it != expected.end(); ++it)
                EXPECT_EQ(got.value(it.key()), it.value())
                    << "cell " << it.key().first << "," << it.key().second;
            for (auto it = got.begin(); it != got.end(); ++it)
                EXPECT_TRUE(expected.contains(it.key()))
                    << "cell " << it.key().first << "," << it.key().second << " = "
                    << it.value().toStdString();
            ADD_FAILURE() << "ours: " << describe(got).toStdString();
        }
        // The extent comes from the cells, not from DIMENSIONS: the last cell that holds a value is in it.
        EXPECT_GE(lastRow, expected.lastKey().first);
        EXPECT_LE(lastRow, std::max(expected.lastKey().first, about.value(QLatin1String("nrows")).toInt()));
        EXPECT_LE(lastColumn, kXlsMaxSheetColumns);
    }
}

// A password-protected book, an XLSX book and a text file under ".xls", and a book under ".xlsx": each read
// as what it is or named as such, the import's messages saying "XLS" and naming the file.
TEST_F(XlsBooks, BooksAreTakenByTheirContentAndTheirFailuresNamed) {
    ASSERT_TRUE(error().isEmpty()) << error().toStdString();
    QTemporaryDir dir;
    Workspace workspace;
    NullProgress progress;
    const int slot = workspace.createBlankSheet();
    auto import = [&](const QString& file, QString& message) {
        RecordingNotifier notifier;
        const auto result = Xls_To_StringGrid(workspace, slot, file, progress, notifier);
        message = notifier.messages.join(u'|');
        return result;
    };
    QString message;
    const QString locked = dir.filePath(QStringLiteral("закрытая книга.xls"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("craft_password.xls")), locked));
    EXPECT_EQ(import(locked, message), XlsxImportResult::Failed);
    EXPECT_EQ(message, xlsOpenErrorMessage(locked, kWorkbookPasswordText));

    // The same sheet as XLSX under ".xls" reads as XLSX; the BIFF8 book under ".xlsx" as XLS.
    const QString xlsxAsXls = dir.filePath(QStringLiteral("выгрузка.xls"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("src/lo_typed.xlsx")), xlsxAsXls));
    const QString xlsAsXlsx = dir.filePath(QStringLiteral("выгрузка.xlsx"));
    ASSERT_TRUE(QFile::copy(path(QStringLiteral("lo/lo_typed.xls")), xlsAsXlsx));
    const Cells fromXls = ours(path(QStringLiteral("lo/lo_typed.xls")));
    EXPECT_EQ(ours(xlsAsXlsx), fromXls);
    Cells fromXlsx = ours(xlsxAsXls);
    ASSERT_EQ(fromXlsx.size(), fromXls.size() - 1); // openpyxl wrote the formula without its value
    fromXlsx.insert({3, 9}, QStringLiteral("Товар!"));
    EXPECT_EQ(fromXlsx, fromXls);

    // The import gives the reader's rows; the extent comes from the cells (no trailing empty rows).
    ASSERT_EQ(import(path(QStringLiteral("lo/lo_typed.xls")), message), XlsxImportResult::Imported)
        << message.toStdString();
    const Grid& grid = workspace.sheet(slot).grid();
    EXPECT_EQ(grid.cellAtColRow(3, 2), QStringLiteral("-99,63"));
    EXPECT_EQ(grid.cellAtColRow(5, 2), QStringLiteral("01.01.2020 01:00:07"));
    EXPECT_EQ(grid.cellAtColRow(8, 4), QStringLiteral("строка 3\r\nвторая строка"));
    EXPECT_EQ(grid.rowCount(), 300 + 3);

    // A text table under ".xls" is named as what it is.
    const QString csv = dir.filePath(QStringLiteral("прайс.xls"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Название;Цена\r\nЧайник;10\r\n");
    file.close();
    EXPECT_EQ(import(csv, message), XlsxImportResult::Failed);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка открытия XLS файла ") + csv))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("CSV"))) << message.toStdString();
    EXPECT_EQ(import(dir.filePath(QStringLiteral("нет такой.xls")), message), XlsxImportResult::Failed);
    EXPECT_TRUE(message.contains(QStringLiteral("нет такой.xls"))) << message.toStdString();
}

// A book whose DIMENSIONS claim 2,147,483,647 rows and 32,769 columns is read by its cells. Figures for the
// lead go to the log, not into assertions.
TEST_F(XlsBooks, ForgedDimensionsAreOnlyAHint) {
    ASSERT_TRUE(error().isEmpty()) << error().toStdString();
    QElapsedTimer timer;
    timer.start();
    XlsReader reader;
    ASSERT_TRUE(reader.open(path(QStringLiteral("craft_dimensions.xls"))))
        << reader.errorText().toStdString();
    EXPECT_EQ(reader.lastRow(), 1);
    EXPECT_EQ(reader.lastColumn(), 1);
    EXPECT_LT(reader.memoryUsed(), qint64(200) << 20);
    std::printf("forged DIMENSIONS: read in %lld ms, %lld bytes held\n", qint64(timer.elapsed()),
                reader.memoryUsed());
}

// 200 cut and damaged books made from real ones: every import ends, with the table or with a Russian
// message naming the file (the sanitizer pass watches for reads outside the file).
TEST_F(XlsBooks, CutAndDamagedBooksEndWithATableOrAMessage) {
    ASSERT_TRUE(error().isEmpty()) << error().toStdString();
    QTemporaryDir dir;
    Workspace workspace;
    NullProgress progress;
    const int slot = workspace.createBlankSheet();
    const QStringList sources{QStringLiteral("lo/lo_types.xls"), QStringLiteral("sheetjs_biff5.xls"),
                              QStringLiteral("sheetjs_biff2.xls"), QStringLiteral("craft_upper.xls")};
    quint32 seed = 12345;
    int refused = 0;
    for (int round = 0; round < 200; ++round) {
        QFile source(path(sources[round % sources.size()]));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray whole = source.readAll();
        QByteArray bytes = whole.left(round % 2 ? whole.size() : qsizetype(whole.size()) * (round + 1) / 202);
        for (int flip = 0; flip < (round % 2 ? 1 + round % 16 : 0) && !bytes.isEmpty(); ++flip) {
            seed = seed * 1103515245u + 12345u;
            bytes[qsizetype(seed % quint32(bytes.size()))] = char(seed >> 24);
        }
        const QString damaged = dir.filePath(QStringLiteral("книга %1.xls").arg(round));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        RecordingNotifier notifier;
        const auto result = Xls_To_StringGrid(workspace, slot, damaged, progress, notifier);
        if (result == XlsxImportResult::Failed) {
            ++refused;
            ASSERT_EQ(notifier.messages.size(), 1);
            EXPECT_TRUE(
                notifier.messages[0].startsWith(QStringLiteral("Ошибка открытия XLS файла ") + damaged))
                << notifier.messages[0].toStdString();
        } else {
            EXPECT_EQ(result, XlsxImportResult::Imported);
        }
    }
    EXPECT_GE(refused, 100); // every cut book at least
}

TEST(XlsReader, FilesThatAreNoWorkbooksAreSaid) {
    XlsReader reader;
    EXPECT_FALSE(reader.openData("Название;Цена\r\n"));
    EXPECT_FALSE(reader.errorText().isEmpty());
    EXPECT_FALSE(reader.open(QStringLiteral("/нет/такой.xls")));
    EXPECT_FALSE(reader.errorText().isEmpty());
    NullProgress progress;
    EXPECT_EQ(reader.readRows([](const XlsxReader::Row&) { return true; }, progress),
              XlsxReader::ReadResult::Failed);
    EXPECT_TRUE(isXlsFileName(QStringLiteral("/a/B.XLS")));
    EXPECT_FALSE(isXlsFileName(QStringLiteral("/a/b.xlsx")));
}
