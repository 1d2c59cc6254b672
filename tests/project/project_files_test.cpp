/*
 * Drives saving and loading of projects through real files in a temporary folder and checks the
 * result in three places: the registered settings, the workspace's tabs and the notifier's
 * messages. Saving writes the settings as tagged items and ends with the active tab's position and
 * the list of open tables; loading applies the settings before it reopens the tables. The tests
 * build a fixture, write or save a project, load it back and compare. Many of them also count the
 * messages, so a silent failure or a needless warning shows up as well.
 */
#include "file_size_limit.h"
#include "line_table_files.h"
#include "scripted_notifier.h"

#include "app/tabs.h"
#include "app/workspace.h"
#include "project/item_orders.h"
#include "project/project_files.h"
#include "project/tagged_settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gridora;
using namespace gridora::project;

namespace {

// A workspace, its project files with one registered setting, and table files in a temporary folder.
struct ProjectFixture {
    QTemporaryDir dir;
    app::Workspace ws;
    ScriptedNotifier notifier;
    SettingsRegistry items = makeProjectRegistry();
    // Holds on to the workspace, notifier and registry passed here, so those three are declared
    // above it. Members are built in declaration order and destroyed in reverse, which means this
    // object is created after what it uses and goes away first.
    ProjectFiles files{ws, notifier, items};
    QString note = QStringLiteral("заметка");

    ProjectFixture() {
        // The getter and setter reach the note through the captured this pointer, so a fixture has
        // to stay where it was built; a copy's registry would still read and write the first
        // fixture's note.
        items.add(SettingItem::text(
            QStringLiteral("F46_SYNEDIT1"), [this] { return note; }, [this](const QString& v) { note = v; }));
        // Loading a project calls this hook for the tables it reopens, and open() below calls it
        // directly. Tables opened by a test and tables reopened from a project therefore go
        // through the same loader.
        files.loadTable = [this](int slot, const QString& path) {
            return testfiles::loadLines(ws, notifier, slot, path);
        };
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QString table(const QString& name, const QStringList& lines) {
        testfiles::writeLines(path(name), lines);
        return path(name);
    }
    // The slot is created first because the loader fills an existing one. The new sheet also
    // becomes the active tab, which the active index tests rely on.
    int open(const QString& file) {
        const int slot = ws.createBlankSheet();
        files.loadTable(slot, file);
        return slot;
    }
    // A closed sheet keeps its slot number, so the loop runs over the whole slot range and skips
    // the dead ones. An unnamed tab still adds an entry, its empty path.
    QStringList tabPaths() const {
        QStringList out;
        for (int s = 0; s < ws.slotCount(); ++s) {
            if (ws.isAlive(s))
                out.append(ws.sheet(s).path());
        }
        return out;
    }
    // The marker text keeps an unreadable file distinct from one that was read and is empty.
    QString fileText(const QString& file) const {
        return readSettingsFile(file).value_or(QStringLiteral("<none>"));
    }
};

} // namespace

TEST(ProjectFiles, OpenedFileListHoldsTheAliveTabsWithAFileInSlotOrder) {
    ProjectFixture f;
    const QString a = f.table(QStringLiteral("a.csv"), {"1"});
    const QString b = f.table(QStringLiteral("b.csv"), {"2"});
    const QString c = f.table(QStringLiteral("c.csv"), {"3"});
    f.open(a);
    f.ws.createBlankSheet(); // unnamed: not listed
    const int slotB = f.open(b);
    f.open(c);
    f.ws.closeSheet(slotB); // closed: not listed, though its slot and record stay
    // Entries are joined by CRLF with none after the last, and closing the middle tab leaves no
    // gap in the list.
    EXPECT_EQ(GETOpenedFileList(f.ws), a + QStringLiteral("\r\n") + c);
    EXPECT_EQ(GETOpenedFileList(app::Workspace()), QString());
}

TEST(ProjectFiles, ActiveIndexCountsOnlyTheListedTabs) {
    ProjectFixture f;
    const QString a = f.table(QStringLiteral("a.csv"), {"1"});
    const QString b = f.table(QStringLiteral("b.csv"), {"2"});
    const int unnamed = f.ws.createBlankSheet();
    const int slotA = f.open(a);
    const int slotB = f.open(b);
    // The tabs are unnamed, a, b, and b is active as the last one opened. The unnamed tab takes no
    // position, so a counts as 0 and b as 1 although b sits in the third slot.
    EXPECT_EQ(activeIndexAmongOpenedFiles(f.ws), 1);
    f.ws.setActiveIndex(slotA);
    EXPECT_EQ(activeIndexAmongOpenedFiles(f.ws), 0);
    f.ws.setActiveIndex(unnamed);
    // An active tab that is not in the list has no position, which gives -1.
    EXPECT_EQ(activeIndexAmongOpenedFiles(f.ws), -1);
    (void)slotB;
}

TEST(ProjectFiles, SavedProjectEndsWithTheOpenTablesAndLoadsBackTheSettings) {
    ProjectFixture f;
    const QString a = f.table(QStringLiteral("a.csv"), {"1"});
    f.open(a);
    f.note = QStringLiteral("first\r\nsecond");
    const QString project = f.path(QStringLiteral("my.gproj"));
    // The path is padded with spaces and a line break; the file is then found under the bare name,
    // so saving trims what it is given.
    ASSERT_TRUE(f.files.SavePROjectToAFile(QStringLiteral("  ") + project + QStringLiteral("\r\n")));
    const QString text = f.fileText(project);
    EXPECT_TRUE(text.endsWith(QStringLiteral("<F1_ACTIVETAB>0</F1_ACTIVETAB>\r\n<F1_FILELIST>") + a +
                              QStringLiteral("</F1_FILELIST>\r\n")));
    QFile raw(project);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Checked on raw bytes to see the byte order mark and the exact line ends. The hex escape
    // stops at the angle bracket; a hex digit right after BF would be read as part of the escape.
    EXPECT_TRUE(raw.readAll().startsWith("\xEF\xBB\xBF<F46_SYNEDIT1>first\r\nsecond</F46_SYNEDIT1>\r\n"));

    f.note.clear();
    f.files.fileOpenedFromParamStrMode = true; // settings only
    ASSERT_TRUE(f.files.LoadPROjectFromAFile(project));
    EXPECT_EQ(f.note, QStringLiteral("first\r\nsecond"));
    // The saved list names a.csv, yet the count stays at the one tab opened above, because the
    // flag keeps the load from opening tables.
    EXPECT_EQ(f.ws.slotCount(), 1);
    EXPECT_TRUE(f.notifier.messages.isEmpty());
}

TEST(ProjectFiles, AFileWithLfLineEndsAndNoByteOrderMarkLoadsWithCrLf) {
    ProjectFixture f;
    const QString project = f.path(QStringLiteral("lf.gproj"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Holds a lone LF and a lone CR inside the value; both come back as CRLF.
    file.write("<F46_SYNEDIT1>a\nb\rc</F46_SYNEDIT1>\n");
    file.close();
    ASSERT_TRUE(f.files.LoadPROjectFromAFile(project));
    EXPECT_EQ(f.note, QStringLiteral("a\r\nb\r\nc"));
    EXPECT_EQ(f.ws.slotCount(), 0); // no table list: nothing opened, no tab selected
}

TEST(ProjectFiles, ReopensTheListedTablesAndActivatesTheTabThatWasActive) {
    ProjectFixture f;
    const QString a = f.table(QStringLiteral("a.csv"), {"A1", "A2"});
    const QString b = f.table(QStringLiteral("b.csv"), {"B1"});
    f.ws.createBlankSheet(); // an unnamed tab first, not reopened
    f.open(a);
    f.open(b); // active: the third tab, the second listed one
    const QString project = f.path(QStringLiteral("p.gproj"));
    ASSERT_TRUE(f.files.SavePROjectToAFile(project));
    EXPECT_TRUE(f.fileText(project).contains(QStringLiteral("<F1_ACTIVETAB>1</F1_ACTIVETAB>")));

    // A second fixture stands for the next run of the program. The first one must stay in scope,
    // since its temporary folder holds the tables and the project and is deleted together with it.
    ProjectFixture g;
    ASSERT_TRUE(g.files.LoadPROjectFromAFile(project));
    // The unnamed tab was not in the list, so the reopened tables take slots 0 and 1 here instead
    // of 1 and 2 as in the first workspace.
    EXPECT_EQ(g.tabPaths(), (QStringList{a, b}));
    EXPECT_EQ(g.ws.activeIndex(), 1); // b, as at the end of the last run
    EXPECT_EQ(g.ws.sheet(0).grid().cellAtColRow(1, 2), QStringLiteral("A2"));
    // Filling a sheet from its file must not count as an edit: no modified mark and nothing to
    // undo.
    EXPECT_FALSE(g.ws.sheet(1).modified());
    EXPECT_FALSE(g.ws.sheet(1).undoAvailable());
    EXPECT_TRUE(g.notifier.messages.isEmpty());
}

TEST(ProjectFiles, ReopeningSkipsMissingFilesSilentlyAndFallsBackToTheFirstReopenedTab) {
    const struct {
        const char* activeTab; // value of F1_ACTIVETAB
        int expectSlot;        // among the slots made by the reopening (a missing entry makes none)
    } cases[] = {{"0", 0}, {"3", 1}, {"1", 0}, {"2", 0}, {"7", 0}, {"-1", 0}, {"x", 0}};
    for (const auto& c : cases) {
        ProjectFixture f;
        const QString a = f.table(QStringLiteral("a.csv"), {"1"});
        const QString c3 = f.table(QStringLiteral("c.csv"), {"3"});
        f.ws.createBlankSheet(); // an open tab stays first; reopened tables come behind it
        const QString project = f.path(QStringLiteral("p.gproj"));
        // The four values go into one arg call, which replaces the markers in a single pass; with
        // chained calls, a percent sign and digit inside a path could be taken for a later marker.
        const QString text =
            QStringLiteral("<F1_ACTIVETAB>%1</F1_ACTIVETAB>\r\n<F1_FILELIST>%2\r\n%3\r\n\r\n%4"
                           "</F1_FILELIST>\r\n")
                .arg(QString::fromUtf8(c.activeTab), a, f.path(QStringLiteral("gone.csv")), c3);
        ASSERT_TRUE(writeSettingsFile(project, text));
        ASSERT_TRUE(f.files.LoadPROjectFromAFile(project));
        EXPECT_EQ(f.tabPaths(), (QStringList{QString(), a, c3})) << c.activeTab;
        // The tab that was already open holds slot 0, so the expected slot is shifted by one: for
        // "3" it is 1 + 1 = 2, the slot of c.csv.
        EXPECT_EQ(f.ws.activeIndex(), 1 + c.expectSlot) << c.activeTab;
        EXPECT_TRUE(f.notifier.messages.isEmpty());
    }
}

TEST(ProjectFiles, AFileArgumentKeepsProjectsFromOpeningTables) {
    ProjectFixture f;
    const QString a = f.table(QStringLiteral("a.csv"), {"1"});
    const QString project = f.path(QStringLiteral("p.gproj"));
    ASSERT_TRUE(writeSettingsFile(project, QStringLiteral("<F46_SYNEDIT1>n</F46_SYNEDIT1>\r\n<F1_ACTIVETAB>0"
                                                          "</F1_ACTIVETAB>\r\n<F1_FILELIST>") +
                                               a + QStringLiteral("</F1_FILELIST>\r\n")));
    // Must be set before the load, which consults it when it comes to the table list. The settings
    // in the same file are still applied.
    f.files.fileOpenedFromParamStrMode = true;
    ASSERT_TRUE(f.files.LoadPROjectFromAFile(project));
    EXPECT_EQ(f.note, QStringLiteral("n"));
    EXPECT_EQ(f.ws.slotCount(), 0);
}

TEST(ProjectFiles, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    ProjectFixture f;
    const QString missing = f.path(QStringLiteral("none.gproj"));
    EXPECT_FALSE(f.files.LoadPROjectFromAFile(QStringLiteral(" ") + missing + QStringLiteral("\r\n")));
    ASSERT_EQ(f.notifier.messages.size(), 1);
    const QString text = f.notifier.messages.first().text;
    // The message shows the trimmed path. The reason between the parentheses is left uncompared.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Не удалось загрузить файл проекта ") + missing +
                                QStringLiteral(" (")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(")!")));
    EXPECT_EQ(f.note, QStringLiteral("заметка"));
}

TEST(ProjectFiles, AFailingSettingEndsTheLoadBeforeTheTablesAreReopened) {
    ProjectFixture f;
    // An embedded item's setter returns a bool, and false means the value was refused. Unlike an
    // integer that does not parse, which is skipped with a warning, this makes the whole load
    // return false.
    f.items.add(SettingItem::embedded(
        QStringLiteral("WEBDATAEXTRACTORP"), [] { return QString(); },
        [](const QString& v) { return v != u"broken"; }));
    const QString a = f.table(QStringLiteral("a.csv"), {"1"});
    const QString project = f.path(QStringLiteral("p.gproj"));
    ASSERT_TRUE(writeSettingsFile(project, QStringLiteral("<WEBDATAEXTRACTORP>broken</WEBDATAEXTRACTORP>\r\n"
                                                          "<F1_FILELIST>") +
                                               a + QStringLiteral("</F1_FILELIST>\r\n")));
    EXPECT_FALSE(f.files.LoadPROjectFromAFile(project));
    // The list names an existing table, so zero slots shows that the load stopped before reaching
    // it.
    EXPECT_EQ(f.ws.slotCount(), 0);
    ASSERT_EQ(f.notifier.messages.size(), 1);
    EXPECT_TRUE(
        f.notifier.messages.first().text.startsWith(QStringLiteral("Не удалось загрузить файл проекта ")));
}

TEST(ProjectFiles, AFailedSaveIsReportedAndLeavesTheOldFileWhole) {
    ProjectFixture f;
    // The parent folders do not exist and saving does not create them, so the write fails.
    const QString bad = f.path(QStringLiteral("no/such/folder/p.gproj"));
    EXPECT_FALSE(f.files.SavePROjectToAFile(bad));
    ASSERT_EQ(f.notifier.messages.size(), 1);
    EXPECT_TRUE(f.notifier.messages.first().text.startsWith(
        QStringLiteral("Не удалось сохранить файл проекта ") + bad + QStringLiteral(" (")));

    // A getter that fails while the items are built: nothing is written over the existing file.
    const QString project = f.path(QStringLiteral("p.gproj"));
    ASSERT_TRUE(f.files.SavePROjectToAFile(project));
    const QString before = f.fileText(project);
    // Added after the first good save, so that there is a whole file to protect. The exception
    // must not leave the save call: it becomes a false result, and its text ends up in the
    // message's parentheses.
    f.items.add(SettingItem::text(
        QStringLiteral("F14_SE1"), []() -> QString { throw std::runtime_error("script unavailable"); },
        [](const QString&) {}));
    // Changes the content as well, so a partial or full overwrite would differ from the text read
    // before.
    f.note = QStringLiteral("changed");
    EXPECT_FALSE(f.files.SavePROjectToAFile(project));
    EXPECT_EQ(f.fileText(project), before);
    EXPECT_TRUE(f.notifier.messages.last().text.endsWith(QStringLiteral(" (script unavailable)!")));
}

TEST(ProjectFiles, AFullDiskLeavesTheOldProjectFileWholeAndSaysWhy) {
    ProjectFixture f;
    const QString project = f.path(QStringLiteral("p.gproj"));
    // The old file is far longer than the new one, so truncating or overwriting it in place would
    // show in the comparison below.
    f.note = QString(5500, u'z');
    ASSERT_TRUE(f.files.SavePROjectToAFile(project));
    const QString before = f.fileText(project);
    f.note = QStringLiteral("новое");
    // Starts as true, so the check after the block can pass only through the save's own result.
    bool saved = true;
    {
        // The limit lives just for this block, so reading the file back afterwards is not
        // affected. Even with the short new note, the tags and tab lines bring the project above
        // 64 bytes.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.active());
        saved = f.files.SavePROjectToAFile(project);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(f.fileText(project), before);
    ASSERT_EQ(f.notifier.messages.size(), 1);
    EXPECT_EQ(f.notifier.messages.first().text, QStringLiteral("Не удалось сохранить файл проекта ") +
                                                    project + QStringLiteral(" (файл слишком большой)!"));
}

TEST(ProjectFiles, ASettingHoldingATagMarkerIsNotSavedAndTheSaveSaysWhich) {
    ProjectFixture f;
    const QString project = f.path(QStringLiteral("p.gproj"));
    // The value contains its own closing tag, so a reader looking for that tag would stop after
    // "before". The item is left out with a warning, while the save still succeeds and writes the
    // rest.
    f.note = QStringLiteral("before</F46_SYNEDIT1>after");
    ASSERT_TRUE(f.files.SavePROjectToAFile(project));
    ASSERT_EQ(f.notifier.messages.size(), 1);
    EXPECT_EQ(f.notifier.messages.first().kind, app::MessageKind::Warning);
    EXPECT_EQ(f.notifier.messages.first().text, unstorableSettingsMessage(project, {"F46_SYNEDIT1"}));
    EXPECT_TRUE(f.notifier.messages.first().text.contains(QStringLiteral("F46_SYNEDIT1")));
    EXPECT_FALSE(f.fileText(project).contains(QStringLiteral("F46_SYNEDIT1")));
    EXPECT_TRUE(f.fileText(project).contains(QStringLiteral("<F1_FILELIST>")));
}

namespace {

// Writes bytes as they are: files of other kinds under a project's name, and projects cut short.
void writeRaw(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT macros need a function returning void and leave just this helper; the calling test is
    // marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

} // namespace

// A file that holds no setting of the program (a table renamed, random bytes, an empty file, another
// program's XML) says so and changes nothing: no setting, no setting kept for a tool not built yet, no tab.
TEST(ProjectFiles, AFileThatIsNoProjectSaysSoAndChangesNothing) {
    QByteArray noise(4096, '\0');
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The unsigned
    // 32-bit arithmetic wraps around by definition, and the top byte is taken because the low bits
    // of such a generator repeat with short periods.
    quint32 state = 12345;
    for (char& c : noise) {
        state = state * 1664525u + 1013904223u;
        c = char(state >> 24);
    }
    // The table and the XML contain tags too, so the shape of a tag is not enough to make a file a
    // project; its name has to be that of a setting.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"a product table", "\xEF\xBB\xBF\"name\";\"description\";\"price\"\r\n\"Кружка\";\"<p>Белая "
                            "<b>кружка</b><br>300 мл</p>\";"
                            "\"2 499\"\r\n\"Кепка\";\"<p>Синяя</p>\";\"990\"\r\n"},
        {"random bytes", noise},
        {"an empty file", ""},
        {"another program's settings", "<?xml version=\"1.0\"?>\r\n<root><item>1</item><br></root>\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFixture f;
        const QString earlier = f.path(QStringLiteral("earlier.gproj"));
        // Loads a valid project first so that the registry carries a value for a setting it has no
        // item for. Without it, a rejected file that wiped the carried values would go unnoticed.
        ASSERT_TRUE(
            writeSettingsFile(earlier, QStringLiteral("<F12_CHCK3>1</F12_CHCK3>\r\n<F1_ACTIVETAB>-1"
                                                      "</F1_ACTIVETAB>\r\n<F1_FILELIST></F1_FILELIST>\r\n")));
        ASSERT_TRUE(f.files.LoadPROjectFromAFile(earlier));
        // Kept as a copy to compare with the registry after the rejected load.
        const auto carried = f.items.carried();
        ASSERT_EQ(carried.value(QStringLiteral("F12_CHCK3")), QStringLiteral("1"));

        const QString file = f.path(QStringLiteral("table.gproj"));
        writeRaw(file, c.bytes);
        EXPECT_FALSE(f.files.LoadPROjectFromAFile(file));
        ASSERT_EQ(f.notifier.messages.size(), 1);
        EXPECT_EQ(f.notifier.messages.first().text, notAProjectMessage(file));
        // The line above ties the message to the helper; this one fixes the wording, which the
        // helper alone could change unseen.
        EXPECT_EQ(f.notifier.messages.first().text,
                  QStringLiteral("Файл ") + file +
                      QStringLiteral(" не является файлом проекта: в нём нет ни одной настройки программы. "
                                     "Настройки не изменены."));
        EXPECT_EQ(f.note, QStringLiteral("заметка"));
        EXPECT_EQ(f.items.carried(), carried);
        EXPECT_EQ(f.ws.slotCount(), 0);
    }
}

// A project cut short applies the settings whose items it still holds whole, says it is damaged and how
// many it read, and leaves the rest as they were; wherever the cut falls.
TEST(ProjectFiles, AProjectCutShortSaysHowManySettingsItRead) {
    constexpr int kSettings = 36;
    // Pads the number to two digits, so 5 gives F99_ITEM05 and no tag is the beginning of another.
    const auto tagOf = [](int i) { return QStringLiteral("F99_ITEM%1").arg(i, 2, 10, QChar(u'0')); };
    // The tail length varies with the index: 5 gives 45 letters, 6 gives 54, 7 gives none. The
    // Cyrillic letters take two bytes each in UTF-8, so a cut by bytes can split one.
    const auto valueOf = [](int i) {
        return QStringLiteral("значение %1: ").arg(i) + QString(i % 7 * 9, u'ж');
    };
    // The bytes are kept outside the block because the fixture's folder, with the saved file, is
    // removed at its end.
    QByteArray whole;
    {
        ProjectFixture f;
        for (int i = 0; i < kSettings; ++i)
            f.items.add(SettingItem::text(
                tagOf(i), [&, i] { return valueOf(i); }, [](const QString&) {}));
        ASSERT_TRUE(f.files.SavePROjectToAFile(f.path(QStringLiteral("whole.gproj"))));
        QFile file(f.path(QStringLiteral("whole.gproj")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        whole = file.readAll();
    }
    // The closing tag has 13 bytes and the CRLF two, hence 15. This cut leaves no broken item
    // behind, yet the project must still be reported as incomplete.
    const qsizetype boundary = whole.indexOf("</F99_ITEM17>\r\n") + 15; // right after a whole item
    // Keeps the first six bytes of the closing tag, "</F99_", so item 20 has its full value but
    // does not count as whole.
    const qsizetype inClosingTag = whole.indexOf("</F99_ITEM20>") + 6;
    // The 30-byte cut leaves no whole item: 3 bytes of mark and 14 of opening tag leave 13 for the
    // 14-byte default note, splitting its last letter. The explicit type is needed because the
    // list's elements must share one type.
    for (const qsizetype cut : {whole.size() * 55 / 100, boundary, inClosingTag, qsizetype(30)}) {
        SCOPED_TRACE(cut);
        ProjectFixture f;
        // Sized up front because the setters write by index; an entry whose item was lost stays
        // empty.
        QStringList values(kSettings);
        for (int i = 0; i < kSettings; ++i)
            f.items.add(SettingItem::text(
                tagOf(i), [&, i] { return values[i]; }, [&, i](const QString& v) { values[i] = v; }));
        const QString file = f.path(QStringLiteral("cut.gproj"));
        writeRaw(file, whole.left(cut));
        const QString kept = decodeSettingsFile(whole.left(cut));
        EXPECT_TRUE(f.files.LoadPROjectFromAFile(file));
        // The expected count comes from the closing tags that survive in the decoded text,
        // independently of the loader. For the cut after item 17 it is 1 for the note plus 18
        // items, 19 in total. The tab and file list tags are not counted.
        int read = kept.contains(QStringLiteral("</F46_SYNEDIT1>")) ? 1 : 0;
        for (int i = 0; i < kSettings; ++i) {
            const bool held = kept.contains(QStringLiteral("</") + tagOf(i) + u'>');
            read += held ? 1 : 0;
            EXPECT_EQ(values[i], held ? valueOf(i) : QString()) << i;
        }
        // A whole file would give 37, the 36 items and the fixture's note, so this confirms that
        // the cut really lost a setting.
        EXPECT_LT(read, kSettings + 1);
        ASSERT_EQ(f.notifier.messages.size(), 1);
        const QString text = f.notifier.messages.first().text;
        EXPECT_EQ(f.notifier.messages.first().kind, app::MessageKind::Warning);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Файл проекта ") + file +
                                    QStringLiteral(" повреждён или неполон: ")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral(".\r\nПрочитано настроек: %1. Остальные настройки остались "
                                                 "прежними.")
                                      .arg(read)))
            << text.toStdString();
    }
}

// Damaged items: a value that does not fit its setting, text between the items. The rest is applied and
// the message names what is wrong.
TEST(ProjectFiles, DamagedItemsAreNamedAndTheRestIsApplied) {
    ProjectFixture f;
    int spin = 7;
    bool check = false;
    f.items.add(SettingItem::integer(
        QStringLiteral("F12_SPIN1"), [&] { return spin; }, [&](int v) { spin = v; }));
    f.items.add(SettingItem::flag(
        QStringLiteral("F12_CHCK3"), [&] { return check; }, [&](bool v) { check = v; }));
    const QString file = f.path(QStringLiteral("damaged.gproj"));
    // The first value is a digit one followed by the letter O, so it does not parse as an integer.
    // The stray line stands between two items, and the items after it must still be applied.
    ASSERT_TRUE(
        writeSettingsFile(file, QStringLiteral("<F12_SPIN1>1O</F12_SPIN1>\r\nмусор\r\n<F12_CHCK3>1"
                                               "</F12_CHCK3>\r\n<F46_SYNEDIT1>новая</F46_SYNEDIT1>\r\n"
                                               "<F1_ACTIVETAB>-1</F1_ACTIVETAB>\r\n<F1_FILELIST>"
                                               "</F1_FILELIST>\r\n")));
    // Damage of this kind does not fail the load: it returns true and gives a warning.
    EXPECT_TRUE(f.files.LoadPROjectFromAFile(file));
    EXPECT_EQ(spin, 7);
    EXPECT_TRUE(check);
    EXPECT_EQ(f.note, QStringLiteral("новая"));
    // Comparing the whole list also proves there is a single message covering both problems. The
    // count is 2, the flag and the note; the refused number and the two tab items are left out.
    EXPECT_EQ(f.notifier.texts(), QStringList{damagedProjectMessage(
                                      file,
                                      {QStringLiteral("между настройками есть посторонний текст"),
                                       QStringLiteral("значения не подходят к настройкам F12_SPIN1")},
                                      2)});

    // A project as the program writes it says nothing.
    f.notifier.messages.clear();
    // Saves over the damaged file, so the second load reads the same path with both problems gone.
    ASSERT_TRUE(f.files.SavePROjectToAFile(file));
    EXPECT_TRUE(f.files.LoadPROjectFromAFile(file));
    EXPECT_TRUE(f.notifier.messages.isEmpty()) << f.notifier.texts().join('\n').toStdString();
}
