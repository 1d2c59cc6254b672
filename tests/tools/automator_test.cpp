#include "tools/automator.h"

#include "app/csv_file_load.h"
#include "app/file_text_io.h"
#include "app/grid_primitives.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "table_tool_test_support.h"
#include "text/cp1251_codec.h"
#include "tools/rule_set_run.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gridora;
using tools::AutomatorAction;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Records the actions instead of performing them.
class RecordingHost final : public tools::AutomatorHost {
public:
    tools::AutomatorStepResult openCsv(const QString& path) override {
        log.append("open " + path);
        return {};
    }
    tools::AutomatorStepResult saveCsv(const QString& path) override {
        log.append("save " + path);
        return {};
    }
    tools::AutomatorStepResult runRuleSet(int index) override {
        log.append("set " + QString::number(index + 1));
        if (index == throwOnSet)
            throw std::runtime_error("broken");
        return {};
    }
    QStringList log;
    int throwOnSet = -1;
};

app::CsvOptions plainCsv() {
    app::CsvOptions options;
    options.save.writeBOM = false;
    return options;
}

} // namespace

TEST(Automator, ScriptLinesAndTheirActions) {
    const QString script = QStringLiteral("  [OPENCSV]   /tmp/a b.csv  \r\n"
                                          "free text\n"
                                          "|[SR_SET2]\r\n"
                                          "\r\n"
                                          "\t[SR_SET1] trailing words \r"
                                          "[sr_set3]\r\n"
                                          "[SR_SET6]\r\n"
                                          "[OPENFILE] x\r\n"
                                          "[SAVECSV]/tmp/out.csv");
    RecordingHost host;
    EXPECT_TRUE(tools::runAutomatorScript(script, host));
    EXPECT_EQ(host.log, (QStringList{"open /tmp/a b.csv", "set 1", "save /tmp/out.csv"}));
    EXPECT_EQ(tools::automatorActionLines(script).size(),
              5); // set 6 and "[OPENFILE]" are taken and do nothing

    EXPECT_EQ(tools::parseAutomatorAction(QStringLiteral("[SR_SET5]")).set, 4);
    EXPECT_EQ(tools::parseAutomatorAction(QStringLiteral("[SR_SET6]")).kind, AutomatorAction::Kind::Nothing);
}

TEST(Automator, AnErrorEndsTheRun) {
    RecordingHost host;
    host.throwOnSet = 1;
    tools::AutomatorRun run(QStringLiteral("[SR_SET1]\r\n[SR_SET2]\r\n[SR_SET3]"));
    EXPECT_EQ(run.actionCount(), 3);
    while (run.runNext(host)) {
    }
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(host.log, (QStringList{"set 1", "set 2"}));
    EXPECT_EQ(run.endMessage(),
              QStringLiteral("Сценарий автоматора прерван на строке 2 «[SR_SET2]»: действие не "
                             "выполнено.\r\nОшибка: broken\r\nДо неё выполнены строки: 1 "
                             "«[SR_SET1]».\r\nСледующие строки сценария не выполнялись."));
}

TEST(Automator, CommentToggle) {
    EXPECT_EQ(tools::toggleAutomatorComment(QStringLiteral("[SR_SET1]")), QStringLiteral("|[SR_SET1]"));
    EXPECT_EQ(tools::toggleAutomatorComment(QStringLiteral("|[SR_SET1]")), QStringLiteral("[SR_SET1]"));
    EXPECT_EQ(tools::toggleAutomatorComment(QString()), QStringLiteral("|"));
}

// A real file opened in a new tab, a rule set run on it, the result saved over it and to a new file.
TEST(Automator, OpensRunsRulesAndSavesRealFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.csv"));
    writeAll(path, "name;colour\r\nmug;красный\r\ncap;blue\r\n");

    app::Workspace workspace;
    const int first = workspace.createBlankSheet();
    ScriptedNotifier notifier;
    app::NullProgress progress;
    tools::RuleSet set;
    set.rules = QStringLiteral("красный|red");
    set.listText = QStringLiteral("2");
    QList<int> setsRun;
    tools::WorkspaceAutomatorHost host(
        workspace, plainCsv,
        [&](int index, int slot) {
            setsRun.append(index);
            return index == 1 ? tools::runRuleSet(workspace, slot, set, progress) : tools::RuleSetOutcome{};
        },
        progress, notifier);

    const QString script = QStringLiteral("[OPENCSV] %1\r\n[SR_SET2]\r\n[SAVECSV] %1\r\n[SAVECSV] %2\r\n")
                               .arg(path, dir.filePath(QStringLiteral("b.csv")));
    QString endMessage = QStringLiteral("unset");
    EXPECT_TRUE(tools::runAutomatorScript(script, host, &endMessage));
    EXPECT_EQ(endMessage, QString());    // a script whose lines all ran says nothing
    EXPECT_EQ(workspace.slotCount(), 2); // a new tab, although the first one was fresh
    EXPECT_EQ(workspace.activeIndex(), 1);
    EXPECT_TRUE(workspace.sheet(first).blank());
    EXPECT_EQ(setsRun, QList<int>{1});
    EXPECT_EQ(readAll(path), QByteArray("\"name\";\"colour\"\r\n\"mug\";\"red\"\r\n\"cap\";\"blue\"\r\n"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("b.csv"))), readAll(path)); // created
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.texts().join('\n').toStdString();
}

namespace {

// The user's own table in the active tab, a product file big enough for its load and a rule set over it
// to ask for a stop many times, and the actions over the workspace: loads and saves report to
// `loadProgress`, the rule set ("красный|red" on column 2, one thread) to `setProgress`.
class AutomatorScriptTest : public testing::Test {
protected:
    static constexpr int kRows = 60000;

    void SetUp() override {
        userTab = workspace.createBlankSheet();
        putTable(workspace, userTab, gridWithRows({{"own", "table"}, {"keep", "me"}}));
        big = dir.filePath(QStringLiteral("big.csv"));
        set.rules = QStringLiteral("красный|red");
        set.listText = QStringLiteral("2");
        host = std::make_unique<tools::WorkspaceAutomatorHost>(
            workspace, plainCsv,
            [this](int, int slot) {
                setSlots.append(slot);
                return tools::runRuleSet(workspace, slot, set, setProgress, 1);
            },
            loadProgress, notifier);
    }

    // Writes the product file; with `textLength` 300 it is about 20 MB, which the loader reads 4 MB at a
    // time, asking about a stop after each piece.
    void writeBig(int textLength) {
        const QByteArray text(textLength, 'x');
        QByteArray bytes = "name;colour;text\r\n";
        for (int i = 0; i < kRows; ++i)
            bytes += "item" + QByteArray::number(i) + ";красный;" + text + "\r\n";
        writeAll(big, bytes);
        bigBytes = readAll(big);
    }

    // Runs a script to its end; false when a step ended it.
    bool run(const QString& script) { return tools::runAutomatorScript(script, *host, &endMessage); }

    QTemporaryDir dir;
    app::Workspace workspace;
    int userTab = -1;
    QString big;
    QByteArray bigBytes;
    ScriptedNotifier notifier;
    StopAfterSink loadProgress;
    StopAfterSink setProgress;
    tools::RuleSet set;
    QList<int> setSlots;
    std::unique_ptr<tools::WorkspaceAutomatorHost> host;
    QString endMessage;
};

} // namespace

// A load stopped part way ends the script there: the rule set does not run on the part, and the part is
// not saved over the file it came from. One message says it all, the loader's own words in it.
TEST_F(AutomatorScriptTest, AStoppedLoadEndsTheScriptAndTheFileStaysAsItWas) {
    writeBig(300);
    loadProgress.stopAfter(3);
    const QString script = QStringLiteral("[OPENCSV] %1\r\n[SR_SET1]\r\n[SAVECSV] %1").arg(big);
    EXPECT_FALSE(run(script));
    EXPECT_EQ(readAll(big), bigBytes);
    EXPECT_TRUE(setSlots.isEmpty());
    const int part = workspace.activeIndex();
    ASSERT_NE(part, userTab);
    EXPECT_EQ(workspace.sheet(part).partOfFile(), big);
    const int rowsRead = app::GETLastRow(workspace.sheet(part).grid());
    EXPECT_GT(rowsRead, 1);
    EXPECT_LT(rowsRead, kRows + 1);
    EXPECT_EQ(endMessage, QStringLiteral("Сценарий автоматора прерван на строке 1 «[OPENCSV] ") + big +
                              QStringLiteral("»: действие остановлено.\r\n") +
                              app::stoppedLoadMessage(big, rowsRead) +
                              QStringLiteral("\r\nДо неё не выполнено ни одной строки.\r\nСледующие строки "
                                             "сценария не выполнялись."));
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.texts().join('\n').toStdString();
}

// A rule set stopped part way ends the script: the half-processed table is not saved.
TEST_F(AutomatorScriptTest, AStoppedRuleSetEndsTheScriptAndTheFileStaysAsItWas) {
    writeBig(0);
    setProgress.stopAfter(3);
    const QString script = QStringLiteral("[OPENCSV] %1\r\n\r\n[SR_SET1]\r\n[SAVECSV] %1").arg(big);
    EXPECT_FALSE(run(script));
    EXPECT_EQ(readAll(big), bigBytes);
    const app::Grid& table = workspace.activeSheet()->grid();
    EXPECT_EQ(table.cellAtColRow(2, 2), QStringLiteral("red")); // the cells done before the stop
    EXPECT_EQ(table.cellAtColRow(2, kRows + 1), QStringLiteral("красный"));
    EXPECT_TRUE(endMessage.startsWith(QStringLiteral("Сценарий автоматора прерван на строке 3 «[SR_SET1]»: "
                                                     "действие остановлено.\r\nПоиск-замена остановлена: "
                                                     "Остановлено на ")))
        << endMessage.toStdString();
    EXPECT_TRUE(endMessage.endsWith(QStringLiteral(". Таблица обработана не целиком.\r\nДо неё выполнены "
                                                   "строки: 1 «[OPENCSV] ") +
                                    big + QStringLiteral("».\r\nСледующие строки сценария не выполнялись.")))
        << endMessage.toStdString();
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.texts().join('\n').toStdString();
}

// A missing file ends the script: the lines after it never edit nor save the tab that happened to be
// active.
TEST_F(AutomatorScriptTest, AMissingFileEndsTheScriptAndNoOtherTabIsSaved) {
    const QString missing = dir.filePath(QStringLiteral("missing.csv"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    EXPECT_FALSE(run(QStringLiteral("[OPENCSV] %1\r\n[SR_SET1]\r\n[SAVECSV] %2").arg(missing, out)));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(setSlots.isEmpty());
    EXPECT_EQ(workspace.slotCount(), 1);
    EXPECT_EQ(endMessage,
              QStringLiteral("Сценарий автоматора прерван на строке 1 «[OPENCSV] ") + missing +
                  QStringLiteral("»: действие не выполнено.\r\nФайл ") + missing +
                  QStringLiteral(" не найден.\r\nДо неё не выполнено ни одной строки.\r\nСледующие "
                                 "строки сценария не выполнялись."));
}

// A tab holding only the first rows of a file (its load was stopped before the script) is never saved
// over that file, however the path is written; a whole table still goes to a new name.
TEST_F(AutomatorScriptTest, APartOfAFileIsNeverSavedOverThatFile) {
    writeBig(300);
    const int part = workspace.createBlankSheet();
    StopAfterSink stopping(2);
    ASSERT_FALSE(app::LoadCSVFileToStringGrid(workspace, part, big, 1, QStringLiteral(";"),
                                              QStringLiteral("\""), stopping, notifier));
    ASSERT_EQ(workspace.sheet(part).partOfFile(), big);
    notifier.messages.clear();
    const QString sameFile = dir.path() + QStringLiteral("/./big.csv");
    tools::WorkspaceAutomatorHost partHost(workspace, plainCsv, {}, loadProgress, notifier);
    EXPECT_FALSE(
        tools::runAutomatorScript(QStringLiteral("[SAVECSV] %1").arg(sameFile), partHost, &endMessage));
    EXPECT_EQ(readAll(big), bigBytes);
    EXPECT_TRUE(endMessage.contains(QStringLiteral("Во вкладке только часть файла ") + sameFile))
        << endMessage.toStdString();

    const QString copy = dir.filePath(QStringLiteral("copy.csv"));
    EXPECT_TRUE(run(QStringLiteral("[OPENCSV] %1\r\n[SAVECSV] %2").arg(big, copy)));
    EXPECT_EQ(readAll(copy).count('\n'), kRows + 1);
}

// The script works on its own tab: a tab the user switched to between steps is not the one edited and
// saved; a closed tab ends the script.
TEST_F(AutomatorScriptTest, TheScriptKeepsToItsTabAndEndsWhenItIsClosed) {
    const QString small = dir.filePath(QStringLiteral("small.csv"));
    writeAll(small, "name;colour\r\nmug;красный\r\n");
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    tools::AutomatorRun run(
        QStringLiteral("[OPENCSV] %1\r\n[SR_SET1]\r\n[SAVECSV] %2\r\n[SR_SET1]\r\n[SAVECSV] %2")
            .arg(small, out));
    ASSERT_TRUE(run.runNext(*host));
    const int opened = workspace.activeIndex();
    workspace.setActiveIndex(userTab);
    ASSERT_TRUE(run.runNext(*host));
    EXPECT_EQ(setSlots, QList<int>{opened});
    EXPECT_EQ(workspace.activeIndex(), opened);
    workspace.setActiveIndex(userTab);
    ASSERT_TRUE(run.runNext(*host));
    EXPECT_EQ(readAll(out), QByteArray("\"name\";\"colour\"\r\n\"mug\";\"red\"\r\n"));

    ASSERT_TRUE(workspace.closeSheet(opened));
    EXPECT_FALSE(run.runNext(*host));
    EXPECT_TRUE(run.failed());
    EXPECT_EQ(setSlots, QList<int>{opened});
    EXPECT_TRUE(
        run.endMessage().contains(QStringLiteral("строке 4 «[SR_SET1]»: действие не выполнено.\r\nСет "
                                                 "поиска-замены не выполнен: Вкладка, с которой работал "
                                                 "сценарий, закрыта.")))
        << run.endMessage().toStdString();
    EXPECT_EQ(workspace.sheet(userTab).grid().cellAtColRow(1, 1), QStringLiteral("own"));
}

// A save that fails ends the script with the writer's own message in the script's one message.
TEST_F(AutomatorScriptTest, AFailedSaveEndsTheScript) {
    const QString folder = dir.filePath(QStringLiteral("folder.csv"));
    ASSERT_TRUE(QDir().mkdir(folder));
    EXPECT_FALSE(run(QStringLiteral("[SAVECSV] %1\r\n[SR_SET1]").arg(folder)));
    EXPECT_TRUE(setSlots.isEmpty());
    EXPECT_TRUE(endMessage.startsWith(QStringLiteral("Сценарий автоматора прерван на строке 1 «[SAVECSV] ") +
                                      folder +
                                      QStringLiteral("»: действие не выполнено.\r\nНе удалось "
                                                     "сохранить файл ")))
        << endMessage.toStdString();
    EXPECT_TRUE(notifier.messages.isEmpty());
}

// A script saving in ANSI asks nothing: the characters Windows-1251 cannot hold become "?", the tab stays
// modified (the file lacks what it shows), and the line for the closing message names the file.
TEST(Automator, AnAnsiSaveWritesMarksAndLeavesANoteForTheEnd) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("prices.csv"));
    const QString target = dir.filePath(QStringLiteral("shop.csv"));
    writeAll(source,
             QStringLiteral("name;price;offer\r\nkettle;2 499 ₽;Скидка 10% 🔥\r\n").toUtf8());
    app::Workspace workspace;
    ScriptedNotifier notifier;
    app::NullProgress progress;
    auto ansi = [] {
        app::CsvOptions options = plainCsv();
        options.save.encoding = app::kEncodingAnsi;
        return options;
    };
    tools::WorkspaceAutomatorHost host(workspace, ansi, {}, progress, notifier);
    QString endMessage;
    EXPECT_TRUE(tools::runAutomatorScript(
        QStringLiteral("[OPENCSV] %1\r\n[SAVECSV] %2\r\n[SAVECSV] %1\r\n").arg(source, target), host,
        &endMessage));
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.texts().join('\n').toStdString();
    const QByteArray marks =
        text::encodeAnsi(u"\"name\";\"price\";\"offer\"\r\n\"kettle\";\"2 499 ?\";\"Скидка 10% ??\"\r\n");
    EXPECT_EQ(readAll(target), marks);
    EXPECT_EQ(readAll(source), marks);
    EXPECT_TRUE(workspace.sheet(workspace.activeIndex()).modified());
    const QString note = QStringLiteral(
        " записан в ANSI (Windows-1251) с заменой на «?»: символов, которых нет в "
        "этой кодировке: 2; первый — «₽» (U+20BD) в строке 2, столбце "
        "2.");
    EXPECT_EQ(endMessage, QStringLiteral("Сценарий автоматора выполнен.\r\nФайл ") + target + note +
                              QStringLiteral("\r\nФайл ") + source + note);
}
