/*
 * Exercises a registry of named settings that tools use to keep their state in a project text. An
 * item pairs a tag with a getter and a setter: writeText() calls getters and wraps the values in
 * tags, while readText() looks the tags up and feeds the setters. Project tags that have no item
 * yet are carried, so their text goes out again on the next write and reaches an item added later.
 * The callbacks here capture locals by reference or through this, so those objects have to be
 * alive whenever the registry is asked to read, write or apply.
 */
#include "app/file_text_io.h"
#include "project/item_orders.h"
#include "project/settings_registry.h"
#include "project/settings_reset.h"
#include "project/tagged_settings.h"

#include <QSet>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace gridora::project;

namespace {

// Settings as a tool keeps them, registered the way the tools register theirs.
struct ToolSettings {
    QString memo = QStringLiteral("rules");
    QStringList files;
    int spin = 5;
    int keySpin = 7;
    bool check = false;
    int group = 1; // 1..4, 0 for none checked

    // The lambdas hold this, so the object must stay at its address while the registry can call
    // them; a copied or moved ToolSettings would leave the items bound to the old one.
    void registerInto(SettingsRegistry& r) {
        r.add(SettingItem::text(
            QStringLiteral("F12_MEMO2"), [this] { return memo; }, [this](const QString& v) { memo = v; }));
        r.add(SettingItem::list(
            QStringLiteral("F35_LB1"), [this] { return files; },
            [this](const QStringList& v) { files = v; }));
        // The last two arguments are the range that reading clamps to: 500 becomes 100 and -4
        // becomes 1.
        r.add(SettingItem::integer(
            QStringLiteral("F12_SPIN2"), [this] { return spin; }, [this](int v) { spin = v; }, 1, 100));
        // With 0, 0 no clamping takes place, so -9 is read as -9. The final 1 is the fallback for
        // text that is not a number; the item above has none and keeps its old value instead.
        r.add(SettingItem::integer(
            QStringLiteral("F65_SPIN1"), [this] { return keySpin; }, [this](int v) { keySpin = v; }, 0, 0,
            1));
        r.add(SettingItem::flag(
            QStringLiteral("F12_CHCK1"), [this] { return check; }, [this](bool v) { check = v; }));
        // The stored value is the position in a group of 4. Reading accepts "1" to "4" and ignores
        // the rest, and a position of 0 writes no item at all.
        r.add(SettingItem::choice(
            QStringLiteral("F26_RB7"), 4, [this] { return group; }, [this](int v) { group = v; }));
    }
};

// The two-argument arg() fills both places in one pass, so a value that itself holds "%1" or "%2"
// is not expanded again.
QString itemText(const char* tag, const char* value) {
    return QStringLiteral("<%1>%2</%1>\r\n").arg(QString::fromUtf8(tag), QString::fromUtf8(value));
}

} // namespace

TEST(SettingsRegistry, ValuesOfEveryKindComeBackAfterWritingAndReading) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings a;
    a.registerInto(r);
    // The blank line in the middle and the missing break at the end both have to survive the trip.
    a.memo = QStringLiteral("line 1\r\n\r\nline 3");
    // The empty entry between two paths checks that the list keeps empty lines and their position,
    // not just the entries with text.
    a.files = {QStringLiteral("/a.csv"), QString(), QStringLiteral("/b c.csv")};
    a.spin = 42;
    a.keySpin = -3;
    a.check = true;
    a.group = 3;
    const QString text = r.writeText();

    // The second object starts from the defaults, and each of them differs from what was set
    // above, so a match below can only come from the text.
    ToolSettings b;
    SettingsRegistry r2 = makeProjectRegistry();
    b.registerInto(r2);
    EXPECT_TRUE(r2.readText(gridora::app::normalizeLineBreaks(text)));
    EXPECT_EQ(b.memo, a.memo);
    EXPECT_EQ(b.files, a.files);
    EXPECT_EQ(b.spin, 42);
    EXPECT_EQ(b.keySpin, -3);
    EXPECT_TRUE(b.check);
    EXPECT_EQ(b.group, 3);
}

// Each row feeds one item to a fresh set of settings. A number too large for an int, 99999999999,
// counts as no number and leaves 5, while 500 is a number out of range and is clamped to 100. The
// choice wants the plain digit, so "02" is ignored although it would parse as 2.
TEST(SettingsRegistry, ReadingAppliesEachKindByItsRules) {
    const struct {
        const char* tag;
        const char* value;
        const char* expect; // the settings after reading, as "memo|spin|keySpin|check|group"
    } cases[] = {
        {"F12_CHCK1", "1", "rules|5|7|1|1"},
        {"F12_CHCK1", "yes", "rules|5|7|0|1"}, // anything but "1" clears a flag
        {"F12_CHCK1", "", "rules|5|7|0|1"},
        {"F12_SPIN2", "12", "rules|12|7|1|1"},
        {"F12_SPIN2", "abc", "rules|5|7|1|1"}, // not a number: unchanged
        {"F12_SPIN2", "", "rules|5|7|1|1"},
        {"F12_SPIN2", "1 2", "rules|5|7|1|1"},
        {"F12_SPIN2", "0x10", "rules|5|7|1|1"},
        {"F12_SPIN2", "99999999999", "rules|5|7|1|1"},
        {"F12_SPIN2", "500", "rules|100|7|1|1"}, // kept within the spin's range
        {"F12_SPIN2", "-4", "rules|1|7|1|1"},
        {"F65_SPIN1", "x", "rules|5|1|1|1"}, // an item with a fallback takes it
        {"F65_SPIN1", "-9", "rules|5|-9|1|1"},
        {"F26_RB7", "4", "rules|5|7|1|4"},
        {"F26_RB7", "5", "rules|5|7|1|1"}, // beyond the group: unchanged
        {"F26_RB7", "0", "rules|5|7|1|1"},
        {"F26_RB7", "02", "rules|5|7|1|1"},
        {"F12_MEMO2", "", "|5|7|1|1"}, // an empty value empties the memo
    };
    for (const auto& c : cases) {
        SettingsRegistry r = makeProjectRegistry();
        ToolSettings s;
        s.check = true; // so that clearing shows
        s.registerInto(r);
        // A value that cannot be used is not a reading failure: readText() still returns true for
        // "abc" in a number item.
        ASSERT_TRUE(r.readText(itemText(c.tag, c.value))) << c.tag;
        // Chained arg() calls would expand a "%2" inside the memo, which is harmless here because
        // the memo is "rules" or empty in these rows.
        const QString got = QStringLiteral("%1|%2|%3|%4|%5")
                                .arg(s.memo)
                                .arg(s.spin)
                                .arg(s.keySpin)
                                .arg(s.check ? 1 : 0)
                                .arg(s.group);
        EXPECT_EQ(got, QString::fromUtf8(c.expect)) << c.tag << " = " << c.value;
    }
}

// Since position 0 leaves no trace in the text, reading such a text cannot clear a group: an
// absent tag leaves the reader's choice as it was, and so does a written "0".
TEST(SettingsRegistry, AGroupWithNothingCheckedWritesNoItem) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings s;
    s.registerInto(r);
    s.group = 0;
    EXPECT_FALSE(r.writeText().contains(QStringLiteral("F26_RB7")));
    // The getter runs at each write, so the new position shows without registering the item again.
    s.group = 2;
    EXPECT_TRUE(r.writeText().contains(QStringLiteral("<F26_RB7>2</F26_RB7>\r\n")));
}

TEST(SettingsRegistry, AFileWithoutKnownTagsChangesNothing) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings s;
    s.registerInto(r);
    // The return value says that no item failed, not that one was found, so an empty text also
    // reads as a success.
    for (const QString& text : {QString(), QStringLiteral("hello\r\n<OTHER>1</OTHER>\r\n")}) {
        EXPECT_TRUE(r.readText(text));
        EXPECT_EQ(s.memo, QStringLiteral("rules"));
        EXPECT_EQ(s.spin, 5);
        EXPECT_EQ(s.group, 1);
    }
}

// Lookup goes over the whole text and knows nothing of nesting. In the handmade text the memo's
// inner "<F12_CHCK1>1" comes before the real item with 0, so the check box ends up set. That is
// why the writer must refuse such a memo instead of storing it.
TEST(SettingsRegistry, AnItemInsideAnEarlierValueWinsWhenReadButIsNeverWritten) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings s;
    s.registerInto(r);
    s.memo = QStringLiteral("rule\r\n<F12_CHCK1>1</F12_CHCK1>\r\nmore");
    s.check = false;
    // A file that holds such a value (written by hand): the first copy of the item counts.
    const QString handMade =
        itemText("F12_MEMO2", "rule\r\n<F12_CHCK1>1</F12_CHCK1>\r\nmore") + itemText("F12_CHCK1", "0");
    ASSERT_TRUE(r.readText(gridora::app::normalizeLineBreaks(handMade)));
    EXPECT_TRUE(s.check);
    // The writer leaves such a value out, so the check box keeps its own value.
    s.check = false;
    // Receives the tags of the items that were left out, so that the caller can tell the user what
    // was not saved.
    QStringList unstorable;
    const QString text = r.writeText(&unstorable);
    EXPECT_EQ(unstorable, QStringList{"F12_MEMO2"});
    EXPECT_TRUE(text.contains(QStringLiteral("<F12_CHCK1>0</F12_CHCK1>")));
    // Without the memo item, the only F12_CHCK1 in the text is the real one, and its 0 is what
    // gets read.
    ASSERT_TRUE(r.readText(gridora::app::normalizeLineBreaks(text)));
    EXPECT_FALSE(s.check);
}

// Tags known to the project come first, in the project's order and whatever the order of the add()
// calls: F22_EDIT2 is added before F22_EDIT1 but written after it. Other tags follow in the order
// they were added, so MY_TOOL_2 stays ahead of MY_TOOL_1.
TEST(SettingsRegistry, ItemsFollowTheFilesOrdersThenRegistration) {
    SettingsRegistry r = makeProjectRegistry();
    QStringList readSeen;
    // The setter logs its own tag instead of storing the value, which turns readSeen into a record
    // of the order in which readText() calls the setters. The tag is captured by copy because t
    // ends with each call.
    const auto add = [&](const char* tag) {
        const QString t = QString::fromUtf8(tag);
        r.add(SettingItem::text(
            t, [] { return QStringLiteral("v"); }, [&readSeen, t](const QString&) { readSeen.append(t); }));
    };
    add("MY_TOOL_2");
    add("F22_EDIT2");
    add("F22_EDIT1");
    add("F60_ACTIVETAB");
    add("MY_TOOL_1");
    add("ITEXTVARIABLES_1");
    QStringList written;
    for (const SettingItem* i : r.inWriteOrder())
        written.append(i->tag);
    EXPECT_EQ(written, (QStringList{"ITEXTVARIABLES_1", "F60_ACTIVETAB", "F22_EDIT1", "F22_EDIT2",
                                    "MY_TOOL_2", "MY_TOOL_1"}));
    ASSERT_TRUE(r.readText(r.writeText()));
    // The read order differs: "F60_ACTIVETAB" is read third, "F22_EDIT2" after "F22_EDIT1".
    EXPECT_EQ(readSeen, (QStringList{"ITEXTVARIABLES_1", "F60_ACTIVETAB", "F22_EDIT1", "F22_EDIT2",
                                     "MY_TOOL_2", "MY_TOOL_1"}));
    // A second item with a taken tag is refused: add() returns false and the first item stays, so
    // the count remains 6.
    EXPECT_FALSE(r.add(SettingItem::text(
        QStringLiteral("F22_EDIT1"), [] { return QString(); }, [](const QString&) {})));
    EXPECT_EQ(r.size(), 6);
}

TEST(SettingsRegistry, TheProjectOrdersHoldEveryItemOnce) {
    for (const QStringList* order : {&projectWriteOrder(), &projectReadOrder()}) {
        EXPECT_EQ(order->size(), 198);
        // Turning the list into a set drops repeats, so equal sizes prove that no tag occurs
        // twice. A repeated tag would write its item twice, and the reader would see only the
        // first.
        EXPECT_EQ(QSet<QString>(order->begin(), order->end()).size(), order->size());
        EXPECT_EQ(order->at(order->size() - 2), kActiveTabTag);
        EXPECT_EQ(order->last(), kFileListTag);
    }
    // Positions count from 0. F60_ACTIVETAB sits at 2 in the read order while kActiveTabTag is
    // second from the end, so with no repeats the two must be different tags.
    EXPECT_EQ(projectReadOrder().indexOf(QStringLiteral("F60_ACTIVETAB")), 2);
    EXPECT_EQ(projectWriteOrder().indexOf(QStringLiteral("F12_SPIN10")), 11);
}

// An embedded item's setter can refuse a value by returning false or by throwing. The first text
// meets a guarded item that throws and is read to its end; the second meets an unguarded item that
// returns false, which stops the reading there and reports the tag.
TEST(SettingsRegistry, AFailingItemEndsTheReadingUnlessGuarded) {
    SettingsRegistry r = makeProjectRegistry();
    QStringList applied;
    r.add(SettingItem::text(
        QStringLiteral("ITEXTVARIABLES_1"), [] { return QString(); },
        [&](const QString& v) { applied.append(v); }));
    // The trailing true is the guard: the exception from this setter is swallowed and the items
    // after it are still read.
    r.add(SettingItem::embedded(
        QStringLiteral("CHECKEDCSVFILESLIST"), [] { return QString(); },
        [](const QString&) -> bool { throw std::runtime_error("bad list"); }, true));
    // No guard here, so any value other than "ok" ends the whole reading.
    r.add(SettingItem::embedded(
        QStringLiteral("WEBDATAEXTRACTORP"), [] { return QString(); },
        [](const QString& v) { return v == u"ok"; }));
    r.add(SettingItem::text(
        QStringLiteral("F12_MEMO2"), [] { return QString(); }, [&](const QString& v) { applied.append(v); }));
    const QString good = itemText("ITEXTVARIABLES_1", ";") + itemText("CHECKEDCSVFILESLIST", "x") +
                         itemText("WEBDATAEXTRACTORP", "ok") + itemText("F12_MEMO2", "m");
    QString failed;
    // The guarded item threw, yet the result is true and "m" was applied after it.
    EXPECT_TRUE(r.readText(good, &failed));
    EXPECT_EQ(applied, (QStringList{";", "m"}));

    applied.clear();
    const QString bad = itemText("ITEXTVARIABLES_1", ";") + itemText("WEBDATAEXTRACTORP", "broken") +
                        itemText("F12_MEMO2", "m");
    EXPECT_FALSE(r.readText(bad, &failed));
    EXPECT_EQ(failed, QStringLiteral("WEBDATAEXTRACTORP"));
    EXPECT_EQ(applied, QStringList{";"}); // the items before the failure stay applied, later ones are not
}

// The setter of such an item gets the complete text instead of its own value, and it is called
// even when the text is empty. That lets it supply a default, which an ordinary item cannot do
// because its setter is not run for an absent tag.
TEST(SettingsRegistry, AWholeTextItemRunsAtItsPlaceEvenWhenItsTagIsAbsent) {
    SettingsRegistry r = makeProjectRegistry();
    QStringList folders;
    r.add(SettingItem::wholeText(
        QStringLiteral("F50_LB3"),
        [&]() -> std::optional<QString> {
            return folders.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        },
        [&](const QString& text) {
            // Skipping empty parts drops the piece after the last break: "/a\r\n/b\r\n" gives two
            // folders, not three. When the tag is absent the folders stay as they are.
            if (const auto v = findTaggedValue(text, QStringLiteral("F50_LB3")))
                folders = v->split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // Covers both an absent tag with no folders yet and a tag whose value is empty.
            if (folders.isEmpty())
                folders = {QStringLiteral("Content")};
            return true;
        }));
    EXPECT_TRUE(r.readText(QString()));
    EXPECT_EQ(folders, QStringList{QStringLiteral("Content")});
    EXPECT_TRUE(r.readText(itemText("F50_LB3", "/a\r\n/b\r\n")));
    EXPECT_EQ(folders, (QStringList{"/a", "/b"}));
}

// Follows one tag through its whole life: carried while no tool owns it, handed over when a tool
// registers, written from the tool's getter, and carried again once the tool is removed.
TEST(SettingsRegistry, ItemsNoOneRegisteredAreCarriedAndReachAToolRegisteredLater) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings early;
    r.add(SettingItem::text(
        QStringLiteral("F12_MEMO2"), [&] { return early.memo; }, [&](const QString& v) { early.memo = v; }));
    // The memo stands before F46_SYNEDIT1 here but after it in the text written below: carried
    // items take their place in the write order, not the one they had in the file they came from.
    const QString file = itemText("ITEXTVARIABLES_1", ";") + itemText("F12_MEMO2", "m") +
                         itemText("F46_SYNEDIT1", "note\r\nline") + itemText("F1_FILELIST", "/a.csv") +
                         itemText("NOT_A_PROJECT_TAG", "x");
    ASSERT_TRUE(r.readText(file));
    EXPECT_EQ(early.memo, QStringLiteral("m"));
    // Written back unchanged at their places; the table list belongs to the file's owner and unknown
    // tags are not items of this file.
    EXPECT_EQ(r.writeText(), itemText("ITEXTVARIABLES_1", ";") + itemText("F46_SYNEDIT1", "note\r\nline") +
                                 itemText("F12_MEMO2", "m"));

    QString notes;
    // add() passes the carried value to the new setter at once, so a tool that is created late
    // needs no second readText().
    r.add(SettingItem::text(
        QStringLiteral("F46_SYNEDIT1"), [&] { return notes; }, [&](const QString& v) { notes = v; }));
    EXPECT_EQ(notes, QStringLiteral("note\r\nline"));
    notes = QStringLiteral("edited");
    EXPECT_TRUE(r.writeText().contains(itemText("F46_SYNEDIT1", "edited")));
    // The item replaces the carried copy. If both were kept, the tag would be written twice and
    // the older text could win on reading.
    EXPECT_FALSE(r.writeText().contains(QStringLiteral("note\r\nline")));

    r.remove(QStringLiteral("F46_SYNEDIT1")); // a tool that goes keeps its last value in the file
    // The variable is changed after the removal to show that writing no longer goes through the
    // getter, only through the value kept at removal.
    notes = QStringLiteral("after removal");
    EXPECT_TRUE(r.writeText().contains(itemText("F46_SYNEDIT1", "edited")));
}

// The starting values differ from what the reset assigns, so each change is visible, while the
// group is set to 3 to show that it stays.
TEST(SettingsRegistry, ResetPutsItsValuesIntoRegisteredAndCarriedItemsOnly) {
    SettingsRegistry r = makeProjectRegistry();
    ToolSettings t;
    t.registerInto(r);
    t.memo = QStringLiteral("rules");
    t.check = true;
    t.spin = 42;
    t.group = 3;
    // F21_EDIT47 carried from a file (its tool not built yet); F11_EDIT1 neither registered nor carried.
    ASSERT_TRUE(r.readText(itemText("F21_EDIT47", "1-2")));
    ReSETPROjectSettings(r);
    EXPECT_EQ(t.memo, QString()); // F12_MEMO2 emptied
    EXPECT_FALSE(t.check);        // F12_CHCK1 cleared
    EXPECT_EQ(t.spin, 2);         // F12_SPIN2 := 2
    EXPECT_EQ(t.group, 3);        // F26_RB7 is not reset
    EXPECT_EQ(r.carried().value(QStringLiteral("F21_EDIT47")), QString());
    EXPECT_FALSE(r.carried().contains(QStringLiteral("F11_EDIT1")));
    // The result of apply() tells whether some item, registered or carried, has the tag. It does
    // not tell whether the value was usable: "abc" below returns true and changes nothing.
    EXPECT_FALSE(r.apply(QStringLiteral("F11_EDIT1"), QStringLiteral("x")));
    // Applying goes through the item's reading rules: a bad number keeps the value, a range clamps.
    EXPECT_TRUE(r.apply(QStringLiteral("F12_SPIN2"), QStringLiteral("abc")));
    EXPECT_EQ(t.spin, 2);
    r.apply(QStringLiteral("F12_SPIN2"), QStringLiteral("1000"));
    EXPECT_EQ(t.spin, 100);
}

// A value holding a marker of one of the file's tags would cut its own item or another one short when
// read back: it is left out and named, and every other item is written whole and reads back.
TEST(SettingsRegistry, AValueHoldingATagMarkerIsLeftOutAndNamed) {
    // Each row gives a memo and a one-entry list, and names the items that must be left out. A
    // marker counts even if its tag belongs to no registered item, as with F1_FILELIST. The last
    // row is stored whole: "<F12_MEMO2 x>" is not an exact marker, and the unfinished
    // "</F12_MEMO2" at the end of the memo does not hide the real closing marker behind it.
    const struct {
        const char* name;
        QString memo;
        QString other;
        QStringList unstorable;
    } cases[] = {
        {"own closing marker",
         QStringLiteral("a|b\r\n</F12_MEMO2>|x"),
         QStringLiteral("plain"),
         {"F12_MEMO2"}},
        {"another item's closing marker",
         QStringLiteral("a|b"),
         QStringLiteral("x</F12_MEMO2>y"),
         {"F35_LB1"}},
        {"an opening marker", QStringLiteral("a|b"), QStringLiteral("<F12_MEMO2>"), {"F35_LB1"}},
        {"a marker of a tag no one registered",
         QStringLiteral("<F1_FILELIST>"),
         QStringLiteral("ok"),
         {"F12_MEMO2"}},
        {"harmless brackets", QStringLiteral("<p>a</p> <F12_MEMO2 x> </F12_MEMO2"), QStringLiteral("<>"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRegistry r = makeProjectRegistry();
        ToolSettings a;
        a.registerInto(r);
        a.memo = c.memo;
        a.files = {c.other};
        // A bystander that must come through whatever happens to the other two.
        a.spin = 42;
        QStringList unstorable;
        const QString text = r.writeText(&unstorable);
        EXPECT_EQ(unstorable, c.unstorable);

        SettingsRegistry r2 = makeProjectRegistry();
        ToolSettings b;
        // Values that no row writes, so an item that was left out can be told from one that was
        // read.
        b.memo = QStringLiteral("kept");
        b.files = {QStringLiteral("kept")};
        b.registerInto(r2);
        ASSERT_TRUE(r2.readText(text));
        EXPECT_EQ(b.memo, unstorable.contains("F12_MEMO2") ? QStringLiteral("kept") : c.memo);
        EXPECT_EQ(b.files, unstorable.contains("F35_LB1") ? QStringList{"kept"} : QStringList{c.other});
        EXPECT_EQ(b.spin, 42);
    }
}

// The result is the first complete marker, opening or closing, of a tag in the set, or an empty
// string. In "<AB></a><A" nothing counts: the name AB is longer, "a" differs in case and the last
// one lacks its ">".
TEST(SettingsRegistry, FindTagMarkerFindsOnlyWholeMarkersOfTheGivenTags) {
    const QSet<QString> tags{QStringLiteral("A"), QStringLiteral("F12_MEMO2")};
    EXPECT_EQ(findTagMarker(u"x</A>y", tags), QStringLiteral("</A>"));
    EXPECT_EQ(findTagMarker(u"<b><A>", tags), QStringLiteral("<A>"));
    EXPECT_EQ(findTagMarker(u"<AB></a><A", tags), QString());
    EXPECT_EQ(findTagMarker(u"", tags), QString());
}
