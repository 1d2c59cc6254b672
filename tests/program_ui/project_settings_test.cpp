// Every settings item any tool registers comes back whole through a project file and through the options
// file, whatever the tools add later: the tests walk the registries rather than a list of tags.
#include "program_fixture.h"
#include "settings_item_text.h"

#include "app/workspace.h"
#include "project/item_orders.h"
#include "project/options_file.h"
#include "project/settings_reset.h"
#include "project/tagged_settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::project;

namespace {

// Values to try on an item until one changes what it holds: by its kind first, then anything else, so
// an item whose value is an embedded string of its own (a number, a separator) finds one too. Nothing
// here holds "<", which no value may hold around a tag.
QStringList candidateValues(const SettingItem& item) {
    const QStringList flags{QStringLiteral("1"), QStringLiteral("0")};
    const QStringList numbers{QStringLiteral("7"),  QStringLiteral("3"),   QStringLiteral("2"),
                              QStringLiteral("4"),  QStringLiteral("1"),   QStringLiteral("0"),
                              QStringLiteral("-1"), QStringLiteral("500"), QStringLiteral("12")};
    const QStringList texts{QStringLiteral("значение ") + item.tag +
                                QStringLiteral("\r\nвторая строка; «кавычки», \"ещё\"\r\n\r\nчетвёртая"),
                            QStringLiteral("|"), QStringLiteral("1-2"), QStringLiteral("'")};
    // An item that holds a block of inner tags ("[A]1[/A][B]..."): the same block with its first number
    // raised, which such items read back.
    QStringList blocks;
    if (const std::optional<QString> held = item.write()) {
        static const QRegularExpression firstNumber(QStringLiteral("\\](\\d+)\\["));
        const QRegularExpressionMatch m = firstNumber.match(*held);
        if (m.hasMatch()) {
            QString raised = *held;
            raised.replace(m.capturedStart(1), m.capturedLength(1),
                           QString::number(m.captured(1).toLongLong() + 1));
            blocks.append(raised);
        }
    }
    switch (item.kind) {
    case SettingKind::Flag:
        return flags + numbers + texts + blocks;
    case SettingKind::Choice:
    case SettingKind::Integer:
        return numbers + flags + texts + blocks;
    default:
        return texts + numbers + flags + blocks;
    }
}

// Puts into every item a value other than the one it holds, in the order a project file is read. Returns
// the tags for which no candidate value made a difference.
// The index of the local property set shown: it can differ from 0 only while the sets hold more than one,
// which the sets item read beside it decides; the property validation window's test carries it through a
// project file with two sets.
bool readWithAnotherItem(const QString& tag) {
    return tag == QStringLiteral("F60_ACTIVESET");
}

QStringList setEveryItemOtherwise(SettingsRegistry& items) {
    QStringList unchanged;
    for (const SettingItem* item : items.inReadOrder()) {
        const std::optional<QString> before = item->write();
        bool changed = false;
        for (const QString& value : candidateValues(*item)) {
            items.apply(item->tag, value);
            if (item->write() != before) {
                changed = true;
                break;
            }
        }
        if (!changed && !readWithAnotherItem(item->tag))
            unchanged.append(item->tag);
    }
    return unchanged;
}

void expectSameValues(const ItemValues& expected, const ItemValues& actual) {
    EXPECT_EQ(QSet<QString>(expected.keyBegin(), expected.keyEnd()),
              QSet<QString>(actual.keyBegin(), actual.keyEnd()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value())
            << it.key().toStdString() << ": expected " << describe(it.value()) << ", got "
            << describe(actual.value(it.key()));
}

// Every item of `changed` differs from the same item of a fresh program.
void expectAllDiffer(const ItemValues& changed, const ItemValues& defaults) {
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (!readWithAnotherItem(it.key())) {
            EXPECT_NE(it.value(), defaults.value(it.key()))
                << it.key().toStdString() << " keeps its default " << describe(it.value());
        }
    }
}

} // namespace

TEST(ProjectSettings, EveryRegisteredItemComesBackThroughAProjectFile) {
    QTemporaryDir dirA, dirB, dirC;
    const QString project = dirA.filePath(QStringLiteral("day.gproj"));
    ItemValues saved;
    {
        WholeProgram a(dirA.path());
        const ItemValues defaults = itemValues(a.projectItems());
        EXPECT_EQ(setEveryItemOtherwise(a.projectItems()), QStringList());
        saved = itemValues(a.projectItems());
        expectAllDiffer(saved, defaults);
        a.commands().chooseProjectToSave = [&] { return project; };
        a.commands().N44Click();
        EXPECT_EQ(a.notifier.texts(), QStringList());
    }
    WholeProgram b(dirB.path());
    b.commands().chooseProjectToLoad = [&] { return project; };
    b.commands().N43Click();
    EXPECT_EQ(b.notifier.texts(), QStringList());
    expectSameValues(saved, itemValues(b.projectItems()));

    // The file holds the items in the project's write order, the open tables last.
    const QString text = readSettingsFile(project).value_or(QString());
    qsizetype last = -1;
    QString lastTag;
    for (const QString& tag : projectWriteOrder()) {
        const qsizetype at = text.indexOf(QStringLiteral("<") + tag + QStringLiteral(">"));
        if (at < 0)
            continue;
        EXPECT_GT(at, last) << tag.toStdString() << " stands before " << lastTag.toStdString();
        last = at;
        lastTag = tag;
    }
    EXPECT_EQ(lastTag, kFileListTag);
    WholeProgram c(dirC.path());
    expectAllDiffer(saved, itemValues(c.projectItems()));
}

TEST(ProjectSettings, EveryOptionsItemComesBackThroughTheOptionsFileAtTheNextStart) {
    QTemporaryDir folder, fresh;
    ItemValues saved;
    {
        WholeProgram a(folder.path());
        const ItemValues defaults = itemValues(a.optionItems());
        EXPECT_EQ(setEveryItemOtherwise(a.optionItems()), QStringList());
        saved = itemValues(a.optionItems());
        expectAllDiffer(saved, defaults);
        a.window.close(); // a normal exit writes the project cache file and the options file
        EXPECT_TRUE(QFile::exists(a.window.session().optionsFilePath()));
    }
    WholeProgram b(folder.path());
    b.window.runStartup();
    EXPECT_EQ(b.notifier.texts(), QStringList());
    expectSameValues(saved, itemValues(b.optionItems()));
    // The options file holds its items in its one order.
    const QString text = readSettingsFile(b.window.session().optionsFilePath()).value_or(QString());
    qsizetype last = -1;
    for (const QString& tag : optionsItemOrder()) {
        const qsizetype at = text.indexOf(QStringLiteral("<") + tag + QStringLiteral(">"));
        if (at < 0)
            continue;
        EXPECT_GT(at, last) << tag.toStdString();
        last = at;
    }
    WholeProgram c(fresh.path());
    expectAllDiffer(saved, itemValues(c.optionItems()));
}

TEST(ProjectSettings, ResetPutsBackTheListedValuesAndNothingElse) {
    QTemporaryDir dir, freshDir;
    WholeProgram fresh(freshDir.path());
    const ItemValues defaults = itemValues(fresh.projectItems());
    // The reset values are the windows' defaults, but for the three settings the reset empties or sets
    // otherwise.
    const QSet<QString> notDefaults{QStringLiteral("F35_SYNEDIT1"), QStringLiteral("F21_EDIT47"),
                                    QStringLiteral("F30_SPIN4")};
    QSet<QString> resetTags;
    for (const ResetValue& reset : projectResetValues()) {
        resetTags.insert(reset.tag);
        if (defaults.contains(reset.tag) && !notDefaults.contains(reset.tag)) {
            EXPECT_EQ(defaults.value(reset.tag), reset.value) << reset.tag.toStdString();
        }
    }

    WholeProgram p(dir.path());
    EXPECT_EQ(setEveryItemOtherwise(p.projectItems()), QStringList());
    const ItemValues changed = itemValues(p.projectItems());

    p.notifier.answerNext(app::MessageAnswer::No);
    p.commands().N45Click();
    ASSERT_EQ(p.notifier.texts(), QStringList{kResetSettingsQuestion});
    expectSameValues(changed, itemValues(p.projectItems()));

    p.notifier.answerNext(app::MessageAnswer::Yes);
    p.commands().N45Click();
    const ItemValues after = itemValues(p.projectItems());
    for (const ResetValue& reset : projectResetValues()) {
        if (after.contains(reset.tag)) {
            EXPECT_EQ(after.value(reset.tag), reset.value) << reset.tag.toStdString();
        }
    }
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (!resetTags.contains(it.key())) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " was reset";
        }
    }
    EXPECT_EQ(p.notifier.messages.size(), 2);
}
