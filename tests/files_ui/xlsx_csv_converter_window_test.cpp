/*
 * Runs the workbook converter window from its launcher to the finished CSV files, including a run
 * in which one workbook fails. The list comes from the clipboard or from the settings; a run
 * writes each CSV file beside its workbook and lists the paths, which can then be copied. Messages
 * are collected by the fixture's notifier, so their number shows whether a run was interrupted.
 */
#include "file_tools_fixture.h"

#include "../app/xlsx_workbooks.h"
#include "app/ui/tool_launchers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QPushButton>

using namespace gridora;
using files::ui::XlsxCsvConverterWindow;

// The menu item opens the window; a run converts the listed workbooks, lists the CSV files and copies them.
TEST(XlsxCsvConverterWindow, ConvertsTheListAndCopiesTheResult) {
    FileToolsFixture f;
    QAction* launcher = f.window.launchers().launcher(QStringLiteral("N10"));
    ASSERT_TRUE(launcher);
    EXPECT_TRUE(launcher->isEnabled());
    launcher->trigger();
    XlsxCsvConverterWindow* w = f.tools->xlsxCsvConverter();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "XLSX CSV Converter");

    // Both lists are still empty, so converting and copying are each refused with a message and
    // nothing is written.
    w->convertButton()->click();
    w->copyResult();
    EXPECT_EQ(f.notifier.texts(),
              (QStringList{files::emptyWorkbookListMessage(), files::emptyConversionResultMessage()}));

    // An empty path means there is no sample workbook to use. It is copied into the fixture's
    // folder because the CSV file takes its folder and name from the workbook.
    const QString made = xlsx_workbooks::made(QStringLiteral("errors"));
    ASSERT_FALSE(made.isEmpty());
    const QString book = f.files.path("книга.xlsx");
    ASSERT_TRUE(QFile::copy(made, book));
    // The text file has no workbook extension and does not exist. It stays in the pasted list, but
    // the run gives one result and no message about it.
    QApplication::clipboard()->setText(QStringLiteral(" ") + book + QStringLiteral(" \r\n\r\n") +
                                       f.files.path("заметки.txt"));
    w->pasteFileList();
    EXPECT_EQ(f.tools->xlsxCsvSettings().workbooks, (QStringList{book, f.files.path("заметки.txt")}));
    w->convertButton()->click();
    ASSERT_EQ(w->resultList()->count(), 1);
    EXPECT_EQ(w->resultList()->item(0)->text(), f.files.path("книга.csv"));
    EXPECT_TRUE(w->convertButton()->isEnabled());
    EXPECT_FALSE(w->stopButton()->isEnabled());
    w->copyResult();
    // Each path is followed by CR LF, the last one too.
    EXPECT_EQ(QApplication::clipboard()->text(), f.files.path("книга.csv") + QStringLiteral("\r\n"));
    // These are still the two refusals from the start: the run and the copy added none.
    EXPECT_EQ(f.notifier.texts().size(), 2);

    // Settings replace everything an open window holds. The workbooks are left empty here, so the
    // list must empty too.
    files::XlsxCsvSettings s;
    s.separator = QStringLiteral(",");
    s.utf8 = false;
    f.tools->setXlsxCsvSettings(s);
    EXPECT_EQ(w->settings().separator, ",");
    EXPECT_FALSE(w->settings().utf8);
    EXPECT_TRUE(w->workbookList()->count() == 0);
}

// A workbook that cannot be read does not halt the run on a message box: the next one is converted and
// one summary at the end names the failed file and why.
TEST(XlsxCsvConverterWindow, AFailedWorkbookIsSummedUpAtTheEnd) {
    FileToolsFixture f;
    f.window.launchers().launcher(QStringLiteral("N10"))->trigger();
    XlsxCsvConverterWindow* w = f.tools->xlsxCsvConverter();
    ASSERT_TRUE(w);
    const QString made = xlsx_workbooks::made(QStringLiteral("errors"));
    ASSERT_FALSE(made.isEmpty());
    const QString bad = f.files.path("битая.xlsx");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Plain text under an .xlsx name; the file is closed before the run so that the bytes are on
    // disk when it is read.
    file.write("не архив");
    file.close();
    const QString book = f.files.path("книга.xlsx");
    ASSERT_TRUE(QFile::copy(made, book));
    files::XlsxCsvSettings s;
    // The broken workbook comes first, so the CSV file of the second shows that the run went on.
    s.workbooks = {bad, book};
    f.tools->setXlsxCsvSettings(s);
    w->convertButton()->click();
    ASSERT_EQ(w->resultList()->count(), 1);
    EXPECT_EQ(w->resultList()->item(0)->text(), f.files.path("книга.csv"));
    // A single message covers the whole run, counting 1 failure out of 2 workbooks.
    ASSERT_EQ(f.notifier.texts().size(), 1);
    const QString summary = f.notifier.texts()[0];
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Не удалось преобразовать книг: 1 из 2.")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(bad));
    // The reason is given in the language of the interface; the English wording must not show
    // through.
    EXPECT_TRUE(summary.contains(QStringLiteral("не является архивом ZIP")));
    EXPECT_FALSE(summary.contains(QStringLiteral("Not a zip")));
}
