#include "tools/automator.h"

#include "app/file_text_io.h"
#include "app/progress.h"
#include "app/workspace.h"
#include "scripted_notifier.h"
#include "text/cp1251_codec.h"
#include "tools/rule_set_run.h"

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
    void openCsv(const QString& path) override { log.append("open " + path); }
    void saveCsv(const QString& path) override { log.append("save " + path); }
    void runRuleSet(int index) override {
        log.append("set " + QString::number(index + 1));
        if (index == throwOnSet)
            throw std::runtime_error("broken");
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
        [&](int index) {
            setsRun.append(index);
            if (index == 1)
                tools::runRuleSet(workspace, workspace.activeIndex(), set, progress);
        },
        progress, notifier);

    const QString script = QStringLiteral("[OPENCSV] %1\r\n[SR_SET2]\r\n[SAVECSV] %1\r\n[SAVECSV] %2\r\n")
                               .arg(path, dir.filePath(QStringLiteral("b.csv")));
    EXPECT_TRUE(tools::runAutomatorScript(script, host));
    EXPECT_EQ(workspace.slotCount(), 2); // a new tab, although the first one was fresh
    EXPECT_EQ(workspace.activeIndex(), 1);
    EXPECT_TRUE(workspace.sheet(first).blank());
    EXPECT_EQ(setsRun, QList<int>{1});
    EXPECT_EQ(readAll(path), QByteArray("\"name\";\"colour\"\r\n\"mug\";\"red\"\r\n\"cap\";\"blue\"\r\n"));
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("b.csv"))), readAll(path)); // created
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.texts().join('\n').toStdString();
}

TEST(Automator, MissingFileOpensNothingAndTheNextLineWorksOnTheActiveTab) {
    QTemporaryDir dir;
    app::Workspace workspace;
    workspace.createBlankSheet();
    const int second = workspace.createBlankSheet();
    ScriptedNotifier notifier;
    app::NullProgress progress;
    QList<int> activeAtSet;
    tools::WorkspaceAutomatorHost host(
        workspace, plainCsv, [&](int) { activeAtSet.append(workspace.activeIndex()); }, progress, notifier);
    EXPECT_TRUE(tools::runAutomatorScript(
        QStringLiteral("[OPENCSV] %1\r\n[SR_SET1]").arg(dir.filePath(QStringLiteral("missing.csv"))), host));
    EXPECT_EQ(workspace.slotCount(), 2);
    EXPECT_EQ(activeAtSet, QList<int>{second});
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
    EXPECT_TRUE(tools::runAutomatorScript(
        QStringLiteral("[OPENCSV] %1\r\n[SAVECSV] %2\r\n[SAVECSV] %1\r\n").arg(source, target), host));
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
    EXPECT_EQ(host.closingNotes(), QStringList({QStringLiteral("Файл ") + target + note,
                                                QStringLiteral("Файл ") + source + note}));
}
