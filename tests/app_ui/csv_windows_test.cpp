#include "app/ui/about_window.h"
#include "app/ui/alt_csv_params_window.h"
#include "app/ui/csv_options_window.h"
#include "app/ui/main_window.h"
#include "fake_desktop_opener.h"
#include "scripted_notifier.h"
#include "test_time.h"
#include "undo_past_reopening.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gridora::app;
using namespace gridora::app::ui;

namespace {

// Reports a missing control by its name. ASSERT_NE cannot be used in a function that returns a
// value, so the null is still returned to the caller.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1StringView(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST(CsvOptionsWindow, ShowsTheDefaults) {
    CsvOptions options;
    CsvOptionsWindow window(options);
    // The window must be shown before the visibility checks: in a hidden window isVisible() is
    // false for every child, and they would prove nothing.
    window.showCentred();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" Опции загрузки/сохранения CSV"));
    EXPECT_TRUE(child<QRadioButton>(window, "loadUtf8")->isChecked());
    EXPECT_TRUE(child<QRadioButton>(window, "saveUtf8")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(window, "loadAuto")->isVisible());
    EXPECT_FALSE(child<QRadioButton>(window, "saveAuto")->isVisible());
    EXPECT_EQ(child<QLineEdit>(window, "loadSeparator")->text(), QStringLiteral(";"));
    EXPECT_EQ(child<QLineEdit>(window, "loadQuote")->text(), QStringLiteral("\""));
    EXPECT_EQ(child<QLineEdit>(window, "saveSeparator")->text(), QStringLiteral(";"));
    EXPECT_EQ(child<QLineEdit>(window, "saveQuote")->text(), QStringLiteral("\""));
    EXPECT_FALSE(child<QCheckBox>(window, "numbersBare")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(window, "bom")->isChecked());
    EXPECT_EQ(child<QCheckBox>(window, "bom")->toolTip(), QStringLiteral("Записывать BOM в начало файла"));
    // The user can go on working in the main window while the options are open.
    EXPECT_FALSE(window.isModal());
}

TEST(CsvOptionsWindow, ControlsWriteThroughAndReloadShowsNewValues) {
    CsvOptions options;
    CsvOptionsWindow window(options);
    window.show();
    child<QRadioButton>(window, "loadAnsi")->click();
    EXPECT_EQ(options.load.encoding, 2);
    // The field starts with ";", and typed keys would be added to it.
    child<QLineEdit>(window, "saveSeparator")->clear();
    QTest::keyClicks(child<QLineEdit>(window, "saveSeparator"), QStringLiteral("||"));
    // A separator may be longer than one character.
    EXPECT_EQ(options.save.separator, QStringLiteral("||"));
    child<QCheckBox>(window, "bom")->click();
    EXPECT_FALSE(options.save.writeBOM);
    child<QRadioButton>(window, "saveAnsi")->click();
    EXPECT_EQ(GETSaveEncodingType(options), 2);

    // Assigns new values to the object that the window already refers to; the controls keep
    // showing the old ones until reload().
    options = CsvOptions();
    options.load.container = QStringLiteral("'");
    window.reload();
    EXPECT_TRUE(child<QRadioButton>(window, "loadUtf8")->isChecked());
    EXPECT_EQ(child<QLineEdit>(window, "loadQuote")->text(), QStringLiteral("'"));
    // Filling the controls must not write their earlier contents back into the options. The quote
    // field held a double quote before, and the BOM box was off, yet both new values survive.
    EXPECT_EQ(options.load.container, QStringLiteral("'"));
    EXPECT_TRUE(options.save.writeBOM);
}

TEST(CsvOptionsWindow, EscCloses) {
    CsvOptions options;
    CsvOptionsWindow window(options);
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(AltCsvParamsWindow, DefaultsAndDone) {
    AltCsvParamsWindow window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Альтернативные параметры загрузки/сохранения CSV"));
    EXPECT_EQ(window.params().separator, QStringLiteral(";"));
    EXPECT_EQ(window.params().container, QStringLiteral("\""));
    // The encoding is a number: 3 is the default here, and the "ansi" button sets 2.
    EXPECT_EQ(window.params().encoding, 3);
    // ask() does not return while the window is open, so the input is queued first and runs inside
    // its event loop.
    QTimer::singleShot(0, &window, [&] {
        child<QLineEdit>(window, "separator")->setText(QStringLiteral("|"));
        child<QRadioButton>(window, "ansi")->click();
        child<QPushButton>(window, "done")->click();
    });
    const AltCsvParams p = window.ask();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(p.separator, QStringLiteral("|"));
    EXPECT_EQ(p.encoding, 2);
    // The values stay for the next time, and Esc closes too.
    QTimer::singleShot(0, &window, [&] { QTest::keyClick(&window, Qt::Key_Escape); });
    // Esc returns the parameters just as the button does, so the caller gets the separator kept
    // from the first round.
    EXPECT_EQ(window.ask().separator, QStringLiteral("|"));
}

// The separator and the quote are kept from one opening to the next (shown here without the modal loop).
TEST(AltCsvParamsWindow, EachOpeningStartsTheUndoHistoryOfItsFields) {
    // A new window for each field, so that the undo history of one cannot hide a fault in the
    // other.
    for (const char* name : {"separator", "quote"}) {
        SCOPED_TRACE(name);
        AltCsvParamsWindow window;
        expectUndoStopsAtTheOpening(window, child<QLineEdit>(window, name), [&] { window.show(); });
    }
}

// The links go through the main window's way to the desktop: the system's opener gets the page, and a
// desktop without a browser is said, naming the page.
TEST(AboutWindow, LinksSayWhenTheSystemCannotShowThePage) {
    FakeDesktopOpener opener;
    // The opener's exit code, which must turn up in the message below as "с кодом 3".
    opener.exitWith(3);
    QTemporaryDir dir;
    ScriptedNotifier notifier;
    // The folder and the notifier are declared before the main window, so they are destroyed after
    // it.
    MainWindow main(dir.path(), &notifier);
    AboutWindow window(&main, main.urlOpener());
    const QUrl index = helpPageUrl(help::kIndex);
    // Without a local file the path used in the expected texts would be empty.
    ASSERT_TRUE(index.isLocalFile());
    // Emits the label's signal directly, which saves finding the link's place within the text.
    emit window.findChild<QLabel*>(QStringLiteral("siteLink"))
        ->linkActivated(index.toString(QUrl::FullyEncoded));
    // The result of the opener arrives later through the event loop, so the test waits for the
    // message rather than reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notifier.messages.isEmpty(); }, kEventWaitMs));
    // The opener is given a file path, not the encoded address that the link carries.
    EXPECT_EQ(opener.calls(), QStringList{FakeDesktopOpener::call(index.toLocalFile())});
    EXPECT_EQ(notifier.texts(), QStringList{QStringLiteral("Не удалось открыть ") +
                                            QDir::toNativeSeparators(index.toLocalFile()) +
                                            QStringLiteral(": в системе не настроен браузер для HTML страниц "
                                                           "(xdg-open завершилась с кодом 3).")});
}

TEST(AboutWindow, LinksOpenThroughTheOpener) {
    QList<QUrl> opened;
    // The list is declared first because the function refers to it for as long as the window
    // lives. Returning true reports the page as opened.
    AboutWindow window(nullptr, [&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" О программе"));
    EXPECT_EQ(child<QLabel>(window, "programName")->text(), QStringLiteral("GRIDORA"));
    auto* site = child<QLabel>(window, "siteLink");
    auto* support = child<QLabel>(window, "supportLink");
    EXPECT_TRUE(site->text().contains(QStringLiteral("Посетить WEB сайт программы")));
    EXPECT_TRUE(support->text().contains(QStringLiteral("Поддержать проект")));
    EXPECT_EQ(site->cursor().shape(), Qt::PointingHandCursor);
    // both lead to the local help index
    const QUrl index = helpPageUrl(help::kIndex);
    ASSERT_TRUE(index.isLocalFile());
    for (QLabel* label : {site, support}) {
        // The label must carry the address in the same encoded form that the signal passes on.
        EXPECT_TRUE(label->text().contains(index.toString(QUrl::FullyEncoded)));
        emit label->linkActivated(index.toString(QUrl::FullyEncoded));
    }
    // One entry for each label. Comparing QUrl values shows that the encoded text was turned back
    // into the same address.
    EXPECT_EQ(opened, (QList<QUrl>{index, index}));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
