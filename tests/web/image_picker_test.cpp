// The image picker: reading the probe's answer, naming and saving pictures from a loopback server,
// the filters, writing into the table and the next-row step.
#include "web/image_picker.h"

#include "app/folder_handle.h"
#include "fifo_swapper.h"
#include "file_bytes.h"
#include "link_attacker.h"
#include "loopback_http_server.h"
#include "png_bytes.h"
#include "web/page_browser.h"
#include "workspace_fixture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace gridora;
using namespace gridora::web;

namespace {

LoopbackHttpServer::Reply reply(QByteArray body) {
    LoopbackHttpServer::Reply r;
    r.body = std::move(body);
    return r;
}

class PickerBrowser final : public PageBrowser {
public:
    void setEvents(Events) override {}
    void load(const QUrl& url) override {
        shown = url;
        loads.append(url);
    }
    void showDocument(const QString&, DocumentOrigin) override {}
    void stop() override {}
    void back() override {}
    void forward() override {}
    void reload() override {}
    QUrl url() const override { return shown; }
    void runScript(const QString& script) override { scripts.append(script); }
    QPoint cursorPosition() const override { return {12, 34}; }
    void find(const QString&, bool) override {}
    void stopFinding() override {}
    void deleteAllCookies() override {}
    QString pageHtml() override { return {}; }
    QString pageText() override { return {}; }

    QUrl shown;
    QList<QUrl> loads;
    QStringList scripts;
};

// The answer the probe gives for an element with these attributes.
QString probeAnswer(const QString& node, const QStringList& attributes) {
    QString t = kProbeAnswerPrefix + "[ES]" + node + "[IS]";
    for (const QString& a : attributes)
        t += a + "{br}";
    return t;
}

struct PickerBench {
    QTemporaryDir dir;
    app::Workspace workspace;
    PickerBrowser browser;
    ImagePicker picker{browser, workspace};
    int slot = workspace.createBlankSheet();
    QStringList statuses; // "!" marks a red one
    QStringList downloads;
    QList<QPoint> selected;

    PickerBench() {
        putTable(workspace, slot, app::Grid(6, 5));
        picker.activeSlot = [this] { return slot; };
        picker.selectCell = [this](int col, int row) { selected.append({col, row}); };
        QObject::connect(&picker, &ImagePicker::statusChanged,
                         [this](const QString& s, bool error, const QString& d) {
                             statuses.append((error ? "!" : "") + s);
                             downloads.append(d);
                         });
        ImagePickerSettings s;
        s.folder = dir.filePath("pictures");
        picker.setSettings(s);
    }
    void setCell(int col, int row, const QString& text) {
        putCells(workspace, slot, [&](app::Grid& grid) { grid.setCellAtColRow(col, row, text); });
    }
    QString cell(int col, int row) const { return workspace.sheet(slot).grid().cellAtColRow(col, row); }
    void settings(const std::function<void(ImagePickerSettings&)>& change) {
        ImagePickerSettings s = picker.settings();
        change(s);
        picker.setSettings(s);
    }
    // Waits until the picker has handled its download.
    void settle() {
        QElapsedTimer timer;
        timer.start();
        while (picker.busy() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(5);
        }
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(ImagePicker, ImageExtensionFromAnAddress) {
    const struct {
        const char* url;
        const char* ext;
    } cases[] = {
        {"http://a.ru/img/Photo.JPG", "jpg"},   {" http://a.ru/x.jpeg/ ", "jpeg"},
        {"http://a.ru\\b\\c.gif", "gif"},       {"http://a.ru/get.php?f=pic.png&w=2", "png"},
        {"http://a.ru/pic.bmp.webp", "bmp"},    {"http://a.ru/pic.webp", ""},
        {"http://a.ru/folder.png/show", ""},    {"", ""},
        {"http://a.ru/a.jpg?x=y.jpeg", "jpeg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GETImageExtensionFromAnURL(c.url), c.ext) << c.url;
}

TEST(ImagePicker, FiltersRefuseOnlySmallPicturesWhileOn) {
    ImagePickerSettings s;
    QString text;
    EXPECT_TRUE(CheckIMGFilters(s, 10, 10, text));
    s.filtersOn = true;
    EXPECT_TRUE(CheckIMGFilters(s, 800, 600, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(CheckIMGFilters(s, 640, 480, text));
    EXPECT_EQ(text, "Изображение размером 640x480 меньше указанного в фильтрах!");
    EXPECT_FALSE(CheckIMGFilters(s, 1000, 599, text));
}

TEST(ImagePicker, ProbeAnswerGivesTheEnginesAddress) {
    const QUrl page("http://127.0.0.1:8080/search?q=x");
    const QString google =
        probeAnswer("IMG", {"class = thumb", "src = https://img.example/a.jpg ", "alt = x"});
    EXPECT_EQ(pickedImageAddress(google, app::ImageSearchEngine::Google, page), "https://img.example/a.jpg");
    EXPECT_EQ(
        pickedImageAddress(probeAnswer("IMG", {"src = /images/b.png"}), app::ImageSearchEngine::Google, page),
        "http://127.0.0.1:8080/images/b.png");
    const QString yandex =
        probeAnswer("A", {"class = link",
                          "href = /images/search?p=1&img_url=https%3A%2F%2Fshop.example%2Fc%20d.jpg&pos=2"});
    EXPECT_EQ(pickedImageAddress(yandex, app::ImageSearchEngine::Yandex, page),
              "https://shop.example/c d.jpg");
    // Nothing of the engine's kind, or no element at all.
    EXPECT_EQ(pickedImageAddress(yandex, app::ImageSearchEngine::Google, page), "");
    EXPECT_EQ(pickedImageAddress(kProbeAnswerPrefix, app::ImageSearchEngine::Google, page), "");
    const QString script = imagePickerProbeScript(15, 27);
    EXPECT_TRUE(script.contains("document.elementFromPoint(15,27)"));
    EXPECT_TRUE(script.contains(kProbeAnswerPrefix));
}

TEST(ImagePicker, SavedNamesAreNumberedAndHaveNoFolderPart) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    PickedImageFile f = pickedImageFile(folder, "  ", "png");
    EXPECT_EQ(f.name, "image.png");
    EXPECT_EQ(f.path, folder + "/image.png");
    QFile(f.path).open(QIODevice::WriteOnly);
    EXPECT_EQ(pickedImageFile(folder, "", "png").name, "image_2.png");
    QFile(folder + "/image_2.png").open(QIODevice::WriteOnly);
    EXPECT_EQ(pickedImageFile(folder, "", "png").name, "image_3.png");
    // A link bears its name, even one whose target is gone: a file written there would land where it points.
    ASSERT_TRUE(QFile::link(folder + "/gone/elsewhere.png", folder + "/image_3.png"));
    EXPECT_EQ(pickedImageFile(folder, "", "png").name, "image_4.png");
    // So does a link to another picture of the folder, in the folder as the picker opens it.
    ASSERT_TRUE(QFile::link("image.png", folder + "/image_4.png"));
    const gridora::app::FolderHandle opened(folder);
    EXPECT_EQ(pickedImageFile(folder, "", "png", &opened).name, "image_5.png");
    // A "/" in the names cell stays in the one file name and never makes a sub-folder.
    const PickedImageFile slash = pickedImageFile(folder, "Кроссовки 42/43 red", "jpg");
    EXPECT_FALSE(slash.name.contains('/'));
    EXPECT_EQ(QFileInfo(slash.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
}

TEST(ImagePicker, LinkModeWritesTheAddressAndAppendsWhenAsked) {
    PickerBench b;
    b.setCell(1, 2, "кроссовки");
    b.picker.cellSelected(1, 2);
    ASSERT_EQ(b.browser.loads.size(), 1);
    EXPECT_TRUE(b.browser.loads[0].toString().contains("q=кроссовки"));
    b.settings([](ImagePickerSettings& s) {
        s.saveToDisk = false;
        s.appendToCell = true;
    });
    EXPECT_TRUE(b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = http://i.example/1.jpg"})));
    EXPECT_EQ(b.cell(3, 2), "http://i.example/1.jpg");
    EXPECT_EQ(b.statuses.last(),
              "Ссылка на картинку успешно вставлена в столбец 3 строки 2 (http://i.example/1.jpg)");
    EXPECT_EQ(b.downloads.last(), "Скачивание картинок на диск отключено");
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = http://i.example/2.jpg"}));
    EXPECT_EQ(b.cell(3, 2), "http://i.example/1.jpg,http://i.example/2.jpg");
    EXPECT_TRUE(b.workspace.sheet(b.slot).modified());

    // A data: thumbnail is refused; other alerts are not the picker's.
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = data:image/png;base64,AAAA"}));
    EXPECT_EQ(b.statuses.last(), "!Сначала наведите курсор на изображение!");
    EXPECT_EQ(b.cell(3, 2), "http://i.example/1.jpg,http://i.example/2.jpg");
    EXPECT_FALSE(b.picker.PROceedJSMessageWMDATA("hello"));

    // Without appending the cell is replaced; a target column beyond the table is refused.
    b.settings([](ImagePickerSettings& s) { s.appendToCell = false; });
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = http://i.example/3.jpg"}));
    EXPECT_EQ(b.cell(3, 2), "http://i.example/3.jpg");
    b.settings([](ImagePickerSettings& s) { s.targetColumn = 40; });
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = http://i.example/4.jpg"}));
    EXPECT_EQ(b.statuses.last(), "!" + kPickerInsertErrorMessage);
    EXPECT_EQ(b.workspace.sheet(b.slot).grid().colCount(), 6);
}

TEST(ImagePicker, SavingDownloadsInTheBackgroundFiltersAndNamesFiles) {
    LoopbackHttpServer server;
    server.route("/big.png", reply(pngBytes(900, 700)));
    server.route("/small.png", reply(pngBytes(640, 480)));
    LoopbackHttpServer::Reply slow = reply(pngBytes(820, 620));
    slow.pieces = 4;
    slow.pauseMs = 150;
    server.route("/slow.png", slow);
    server.route("/text.png", reply("not a picture"));

    PickerBench b;
    b.setCell(1, 1, "шина");
    b.setCell(1, 2, "диск");
    b.picker.cellSelected(1, 1);
    QStringList previews;
    QList<QSize> previewSizes;
    QObject::connect(&b.picker, &ImagePicker::previewImage, [&](const QImage& picture, const QString& p) {
        previews.append(p);
        previewSizes.append(picture.size());
    });
    b.settings([](ImagePickerSettings& s) { s.filtersOn = true; });

    // A probe answer arriving during a download is refused; the download does not block the thread.
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/slow.png")}));
    EXPECT_TRUE(b.picker.busy());
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/big.png")}));
    EXPECT_EQ(b.statuses.last(), "!" + kPickerWaitMessage);
    b.settle();
    const QString folder = b.dir.filePath("pictures");
    EXPECT_EQ(b.cell(3, 1), "image.png");
    EXPECT_TRUE(QFile::exists(folder + "/image.png"));
    EXPECT_EQ(b.downloads.last(), "Картинка успешно скачана (" + folder + "/image.png)");
    EXPECT_EQ(previews, QStringList{folder + "/image.png"});
    EXPECT_EQ(previewSizes, QList<QSize>{QSize(820, 620)});

    // Too small for the filters: saved but not written into the table.
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/small.png")}));
    b.settle();
    EXPECT_TRUE(QFile::exists(folder + "/image_2.png"));
    EXPECT_EQ(b.cell(3, 1), "image.png");
    EXPECT_EQ(b.statuses.last(), "!Картинка не прошла фильтры (" + server.url("/small.png") + ")");
    EXPECT_EQ(b.downloads.last(), "Изображение размером 640x480 меньше указанного в фильтрах!");

    // Not a picture, a missing one, an address without an image type.
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/text.png")}));
    b.settle();
    EXPECT_EQ(b.downloads.last(), "Картинка не добавлена");
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/gone.png")}));
    b.settle();
    EXPECT_TRUE(b.statuses.last().startsWith("!Ошибка скачивания картинки ("));
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/page")}));
    EXPECT_EQ(b.downloads.last(), kPickerNoExtensionMessage);
    EXPECT_EQ(b.cell(3, 1), "image.png");

    // Names from a names column, with the next row chosen after the pick.
    b.setCell(2, 1, "Шина R16/55");
    b.settings([](ImagePickerSettings& s) {
        s.namesColumn = 2;
        s.nextRowAfterPick = true;
    });
    b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/big.png")}));
    b.settle();
    const QString named = b.cell(3, 1);
    EXPECT_TRUE(named.endsWith(".png"));
    EXPECT_FALSE(named.contains('/'));
    EXPECT_TRUE(QFile::exists(folder + "/" + named));
    EXPECT_EQ(b.picker.state().currentRow, 2);
    EXPECT_EQ(b.selected.last(), QPoint(1, 2));
    EXPECT_TRUE(b.browser.loads.last().toString().contains("q=диск"));
}

// Another user who may write the picker's folder keeps putting links into a folder of the user's own at the
// names the picker is about to save: nothing lands there, and every picture reported saved is a regular
// file in the picker's folder holding the picture.
TEST(ImagePicker, LinksPlantedAtTheNamesBeingSavedAreNeverWrittenThrough) {
    if (!LinkAttacker::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    LoopbackHttpServer server;
    const QByteArray picture = pngBytes(900, 700);
    server.route("/r.png", reply(picture));
    PickerBench b;
    const QString folder = b.dir.filePath("pictures");
    const QString outside = b.dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(folder + "/kept") && QDir().mkpath(outside));
    b.setCell(1, 1, "шина");
    b.setCell(2, 1, "r");
    b.picker.cellSelected(1, 1);
    b.settings([](ImagePickerSettings& s) { s.namesColumn = 2; });
    QStringList names;
    for (const char* name : {"r.png", "r_2.png", "r_3.png", "r_4.png"})
        names.append(folder + u'/' + QLatin1String(name));
    LinkAttacker attacker({{}, names, {}}, outside);
    const QString realFolder = QFileInfo(folder).canonicalFilePath() + u'/';
    int saved = 0;
    for (int i = 0; i < 200; ++i) {
        b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/r.png")}));
        b.settle();
        if (!b.statuses.last().startsWith("Картинка успешно вставлена"))
            continue;
        const QString name = b.cell(3, 1);
        SCOPED_TRACE(name.toStdString());
        const QFileInfo file(folder + u'/' + name);
        EXPECT_FALSE(file.isSymLink());
        EXPECT_TRUE(file.isFile());
        EXPECT_TRUE(file.canonicalFilePath().startsWith(realFolder));
        EXPECT_EQ(QFile(file.filePath()).size(), picture.size());
        // Moved aside, so that the next picture is saved under the same names again.
        ASSERT_TRUE(QFile::rename(file.filePath(), folder + QStringLiteral("/kept/%1.png").arg(i)));
        ++saved;
    }
    attacker.stop();
    EXPECT_GT(attacker.links(), 0);
    EXPECT_GT(saved, 0);
    EXPECT_EQ(attacker.seenOutside(), QStringList());
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList());
}

// A name the picker chose that something takes while the picture downloads (a file of another user, a link to
// the user's own file, a dangling link) is never replaced nor written through: the pick fails with a message
// naming the file, and the cell stays as it was.
TEST(ImagePicker, ANameTakenDuringTheDownloadIsKeptAndTheMessageNamesIt) {
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply slow = reply(pngBytes(900, 700));
    slow.pieces = 4;
    slow.pauseMs = 150;
    server.route("/slow.png", slow);
    PickerBench b;
    const QString folder = b.dir.filePath("pictures");
    const QString outside = b.dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(outside));
    ASSERT_TRUE(writeFileBytes(outside + "/own.png", "the user's own"));
    b.setCell(1, 1, "шина");
    b.picker.cellSelected(1, 1);
    const struct {
        const char* what;
        std::function<bool(const QString&)> take;
        std::function<void(const QString&)> check;
    } cases[] = {
        {"a file", [](const QString& at) { return writeFileBytes(at, "another user's picture"); },
         [](const QString& at) { EXPECT_EQ(fileBytes(at), "another user's picture"); }},
        {"a link", [&](const QString& at) { return QFile::link(outside + "/own.png", at); },
         [&](const QString& at) {
             EXPECT_TRUE(QFileInfo(at).isSymLink());
             EXPECT_EQ(fileBytes(outside + "/own.png"), "the user's own");
         }},
        {"a dangling link", [&](const QString& at) { return QFile::link(outside + "/planted.png", at); },
         [&](const QString& at) {
             EXPECT_TRUE(QFileInfo(at).isSymLink());
             EXPECT_FALSE(QFileInfo::exists(outside + "/planted.png"));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = pickedImageFile(folder, QString(), "png").name;
        const QString at = folder + u'/' + name;
        const int before = server.hits("/slow.png");
        b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/slow.png")}));
        QElapsedTimer timer;
        timer.start();
        while (server.hits("/slow.png") == before && timer.elapsed() < 10000)
            QThread::msleep(2);
        ASSERT_TRUE(c.take(at));
        b.settle();
        EXPECT_EQ(b.statuses.last(), "!Ошибка скачивания картинки (" + server.url("/slow.png") + ")");
        EXPECT_EQ(b.downloads.last(), app::linkRaceMessage(at));
        EXPECT_EQ(b.cell(3, 1), "");
        c.check(at);
    }
}

// Another user who may write the picker's folder keeps swapping each picture the picker saves for a FIFO
// (which a read by path would wait on for ever) and keeps the picture aside: the window's thread never
// waits, and every pick is either saved or refused with a message.
TEST(ImagePicker, PicturesSwappedForFifosNeverHoldTheWindow) {
    if (!FifoSwapper::available())
        GTEST_SKIP() << "no atomic exchange of names here";
    LoopbackHttpServer server;
    server.route("/r.png", reply(pngBytes(900, 700)));
    PickerBench b;
    const QString folder = b.dir.filePath("pictures");
    const QString aside = b.dir.filePath("aside");
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(aside));
    b.setCell(1, 1, "шина");
    b.setCell(2, 1, "r");
    b.picker.cellSelected(1, 1);
    b.settings([](ImagePickerSettings& s) { s.namesColumn = 2; });
    FifoSwapper::Options attack;
    for (const char* name : {"r.png", "r_2.png", "r_3.png", "r_4.png"})
        attack.names.append(folder + u'/' + QLatin1String(name));
    attack.aside = aside;
    attack.holdUs = 20000;
    attack.stallMs = 15000;
    attack.putBack = false;
    FifoSwapper swapper(attack);
    int saved = 0;
    int refused = 0;
    for (int i = 0; i < 20; ++i) {
        b.picker.PROceedJSMessageWMDATA(probeAnswer("IMG", {"src = " + server.url("/r.png")}));
        b.settle();
        swapper.progress();
        EXPECT_FALSE(b.picker.busy());
        if (b.statuses.last().startsWith("Картинка успешно вставлена")) {
            ++saved;
        } else {
            ++refused;
            EXPECT_TRUE(b.statuses.last().startsWith("!")) << b.statuses.last().toStdString();
            EXPECT_FALSE(b.downloads.last().isEmpty());
        }
        // The window's thread still answers at once between picks.
        QCoreApplication::processEvents();
    }
    swapper.stop();
    std::cout << "picks against a FIFO-swapping second user: " << saved << " saved, " << refused
              << " refused with a message, " << swapper.swaps() << " swaps, " << swapper.hangs()
              << " hangs\n";
    EXPECT_EQ(swapper.hangs(), 0);
    EXPECT_GT(swapper.swaps(), 0);
    EXPECT_GT(saved, 0);
}

TEST(ImagePicker, NextRowStartsAtTheFirstRowAndStopsAtTheEnd) {
    PickerBench b;
    b.settings([](ImagePickerSettings& s) { s.searchColumn = 2; });
    b.setCell(2, 1, "a");
    b.setCell(2, 4, "d");
    b.picker.SelectNextRowForF28(5);
    EXPECT_EQ(b.selected, QList<QPoint>{QPoint(2, 1)});
    EXPECT_EQ(b.picker.state().currentRow, 1);
    for (int i = 0; i < 5; ++i)
        b.picker.SelectNextRowForF28(5);
    // Rows 2, 3 and 4 exist; past the last row nothing is selected.
    EXPECT_EQ(b.selected.size(), 4);
    EXPECT_EQ(b.selected.last(), QPoint(2, 4));
    EXPECT_EQ(b.picker.state().currentRow, 4);

    // Without a search column the grid's current column is taken, 1 when it has none.
    PickerBench c;
    c.picker.SelectNextRowForF28(0);
    EXPECT_EQ(c.selected, QList<QPoint>{QPoint(1, 1)});
}
