#include "web/ui/image_download_window.h"

#include "app/file_text_io.h"
#include "app/notifier.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "text/string_core.h"
#include "web/image_cache.h"
#include "web/image_download_plan.h"
#include "web/image_download_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace gridora::web::ui {

namespace {

QSpinBox* spinBox(int min, int max, const QString& hint = {}) {
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setToolTip(hint);
    return box;
}

QLineEdit* lineEdit(const QString& hint = {}) {
    auto* edit = new QLineEdit;
    edit->setToolTip(hint);
    return edit;
}

QToolButton* iconButton(QStyle::StandardPixmap icon, const QString& hint, QWidget* owner) {
    auto* button = new QToolButton;
    button->setIcon(owner->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

QLabel* link(const QString& text) {
    auto* label =
        new QLabel(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() + QStringLiteral("</a>"));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

} // namespace

ImageDownloadWindow::ImageDownloadWindow(app::ui::MainWindow& mainWindow,
                                         std::function<FtpSettings()> ftpSettings,
                                         std::function<ImageProcessingSettings()> processingSettings,
                                         QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), ftpSettings_(std::move(ftpSettings)),
      processingSettings_(std::move(processingSettings)), runNotifier_(*this, mainWindow.notifier()),
      run_(new ImageDownloadRun(mainWindow.workspace(), runNotifier_, this)) {
    setWindowTitle(QStringLiteral(" Скачивание картинок"));
    openUrl = [this](const QUrl& url) { return mainWindow_.openInDesktop(url); };

    urlColumn_ =
        spinBox(0, kImageDownloadColumnMax, QStringLiteral("столбец с абсолютными URL-адресами изображений"));
    startRow_ = spinBox(1, kImageDownloadColumnMax);
    namesColumn_ =
        spinBox(0, kImageDownloadColumnMax,
                QStringLiteral("для задания имен файлов\r\nесли указать 0, то будут браться оригинальные "
                               "имена файлов (из URL)"));
    separator_ = lineEdit();
    saveFolder_ = lineEdit();
    referencePrefix_ = lineEdit(QStringLiteral("префикс для скачанных картинок"));
    urlPrefix_ =
        lineEdit(QStringLiteral("префикс для ссылок скачиваемых картинок (что добавить в начало URL для "
                                "преобразования относительной ссылки в абсолютную)"));
    nameLength_ = spinBox(kImageDownloadNameLengthMin, kImageDownloadNameLengthMax,
                          QStringLiteral("максимальная длина имен файлов на выходе"));
    threads_ =
        spinBox(kImageDownloadThreadsMin, kImageDownloadThreadsMax, QStringLiteral("количество потоков"));
    numbered_ = new QToolButton;
    numbered_->setText(QStringLiteral("_1"));
    numbered_->setCheckable(true);
    numbered_->setToolTip(QStringLiteral(
        "включить индексное переименование файлов (при совпадении имен сохраняемых файлов картинок)"));
    perFolder_ = spinBox(0, kImageDownloadColumnMax,
                         QStringLiteral("максимальное количество картинок для каждой папки (при превышении "
                                        "лимита, будет создаваться новая папка, 0 - опция отключена)"));
    perFolder_->setSingleStep(1000);
    panelButton_ = new QToolButton;
    panelButton_->setText(QStringLiteral("»"));
    panelButton_->setCheckable(true);
    foldersColumn_ = spinBox(0, kImageDownloadColumnMax);
    spaceReplacement_ = lineEdit();
    transliterate_ = new QCheckBox(QStringLiteral("преобразовывать имена файлов и папок в транслит"));
    recompress_ = new QCheckBox(QStringLiteral("обработка изображений"));
    upload_ = new QCheckBox(QStringLiteral("UPLoad to FTP"));
    upload_->setToolTip(QStringLiteral("производить UPLoad скачанных файлов на FTP"));
    useCache_ = new QCheckBox(QStringLiteral("включить кеш"));
    useCache_->setToolTip(QStringLiteral("отключите кеш и вы сможете сохранить один и тот же URL в несколько "
                                         "разных файлов катинок"));
    saveCache_ = new QCheckBox(QStringLiteral("сохранять cache"));
    dropFailed_ = new QCheckBox(QStringLiteral("убирать из ячеек адреса, которые не удалось скачать"));
    dropFailed_->setToolTip(QStringLiteral("если флажок снят, адрес картинки, которую не удалось скачать, "
                                           "остается в ячейке (и попадает в список незагруженных)"));
    cacheFile_ = lineEdit(QStringLiteral("укажите абсолютный путь к файлу для записи cache загрузки"));
    start_ = new QPushButton(QStringLiteral("скачать картинки"));
    stop_ = new QPushButton(QStringLiteral("остановить"));
    stop_->setEnabled(false);
    // The status lines name addresses and files of any length: cut short, they never widen the window.
    status_ = new app::ui::ElidedLabel(QStringLiteral("статус"));
    ftpStatus_ = new app::ui::ElidedLabel(QStringLiteral("ftp upload status"));
    failuresLink_ = link(QStringLiteral("Скопировать в буфер адреса незагруженных файлов"));
    failuresLink_->hide();
    QLabel* helpLink = link(QStringLiteral("справка по функции скачивания картинок"));

    auto* folderIcon =
        iconButton(QStyle::SP_DirOpenIcon,
                   QStringLiteral("click: указать директорию\r\nctrl+click: открыть директорию  "
                                  "проводнике системы"),
                   this);
    auto* duplicatesHint = iconButton(
        QStyle::SP_MessageBoxInformation,
        QStringLiteral(
            "для того, чтобы одни и те же изображения (по одинаковым ссылкам) многократно не скачивались "
            "(И НЕ ПОЯЛВЛИСЬ ДУБЛИ КАРТИНОК), поставьте количество потоков = 1"),
        this);
    auto* processingIcon =
        iconButton(QStyle::SP_FileDialogDetailedView, QStringLiteral("настроить функцию обработки"), this);
    auto* ftpIcon = iconButton(QStyle::SP_DriveNetIcon, QStringLiteral("настроить FTP соединение"), this);
    auto* clearCacheIcon =
        iconButton(QStyle::SP_DialogResetButton, QStringLiteral("очистить файл с cache"), this);
    auto* openCacheIcon = iconButton(QStyle::SP_FileIcon, QStringLiteral("открыть файл с cache"), this);

    auto* form = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* field, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(label), row, 0);
        form->addWidget(field, row, 1);
        if (extra)
            form->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("столбец с URL"), urlColumn_);
    addRow(QStringLiteral("начальная строка"), startRow_);
    addRow(QStringLiteral("столбец с наименованиями"), namesColumn_);
    addRow(QStringLiteral("разделитель картинок"), separator_);
    addRow(QStringLiteral("путь сохранения картинок"), saveFolder_, folderIcon);
    addRow(QStringLiteral("префикс ссылок"), referencePrefix_);
    addRow(QStringLiteral("префикс URL"), urlPrefix_);

    auto* tools = new QHBoxLayout;
    tools->addWidget(nameLength_);
    tools->addWidget(threads_);
    tools->addWidget(numbered_);
    tools->addWidget(perFolder_);
    tools->addWidget(duplicatesHint);
    tools->addWidget(panelButton_);
    tools->addStretch();

    panel_ = new QWidget;
    auto* panelLayout = new QGridLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(new QLabel(QStringLiteral("столбец с именами папок")), 0, 0);
    panelLayout->addWidget(foldersColumn_, 0, 1);
    panelLayout->addWidget(new QLabel(QStringLiteral("на что заменять пробелы")), 1, 0);
    panelLayout->addWidget(spaceReplacement_, 1, 1);
    panelLayout->addWidget(transliterate_, 2, 0, 1, 2);
    panel_->hide();

    auto* options = new QGridLayout;
    options->addWidget(recompress_, 0, 0);
    options->addWidget(processingIcon, 0, 1);
    options->addWidget(upload_, 1, 0);
    options->addWidget(ftpIcon, 1, 1);
    options->addWidget(useCache_, 2, 0);
    options->addWidget(saveCache_, 3, 0);
    auto* cacheRow = new QHBoxLayout;
    cacheRow->addWidget(cacheFile_, 1);
    cacheRow->addWidget(clearCacheIcon);
    cacheRow->addWidget(openCacheIcon);
    options->addLayout(cacheRow, 4, 0, 1, 3);
    options->addWidget(dropFailed_, 5, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(start_);
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(helpLink);

    auto* top = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(tools);
    left->addLayout(options);
    top->addLayout(left, 1);
    top->addWidget(panel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(status_);
    layout->addWidget(ftpStatus_);
    layout->addWidget(failuresLink_);

    setSettings(ImageDownloadSettings{});

    connect(start_, &QPushButton::clicked, this, [this] { startRun(); });
    connect(stop_, &QPushButton::clicked, this, [this] {
        run_->stop();
        // The status line says the run is ending, and what it still waits for.
        stop_->setEnabled(false);
        showStatus();
    });
    connect(panelButton_, &QToolButton::toggled, panel_, &QWidget::setVisible);
    connect(folderIcon, &QToolButton::clicked, this,
            [this] { chooseSaveFolder(QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)); });
    connect(processingIcon, &QToolButton::clicked, this, &ImageDownloadWindow::processingSettingsRequested);
    connect(ftpIcon, &QToolButton::clicked, this, &ImageDownloadWindow::ftpSettingsRequested);
    connect(clearCacheIcon, &QToolButton::clicked, this, &ImageDownloadWindow::clearCacheFile);
    connect(openCacheIcon, &QToolButton::clicked, this, &ImageDownloadWindow::openCacheFile);
    connect(failuresLink_, &QLabel::linkActivated, this, &ImageDownloadWindow::copyFailures);
    connect(helpLink, &QLabel::linkActivated, this, &ImageDownloadWindow::helpRequested);
    connect(run_, &ImageDownloadRun::statusChanged, this, &ImageDownloadWindow::showStatus);
    connect(run_, &ImageDownloadRun::finished, this, &ImageDownloadWindow::runFinished);
}

ImageDownloadWindow::~ImageDownloadWindow() {
    // The workers end before the window goes; the table is not touched any more.
    run_->abort();
}

ImageDownloadSettings ImageDownloadWindow::settings() const {
    ImageDownloadSettings s = hidden_;
    s.urlColumn = urlColumn_->value();
    s.startRow = startRow_->value();
    s.namesColumn = namesColumn_->value();
    s.separator = separator_->text();
    s.saveFolder = saveFolder_->text();
    s.referencePrefix = referencePrefix_->text();
    s.urlPrefix = urlPrefix_->text();
    s.maximalNameLength = nameLength_->value();
    s.threadCount = threads_->value();
    s.numberedRenaming = numbered_->isChecked();
    s.imagesPerFolder = perFolder_->value();
    s.foldersColumn = foldersColumn_->value();
    s.spaceReplacement = spaceReplacement_->text();
    s.transliterate = transliterate_->isChecked();
    s.recompress = recompress_->isChecked();
    s.uploadToFtp = upload_->isChecked();
    s.useCache = useCache_->isChecked();
    s.saveCache = saveCache_->isChecked();
    s.cacheFile = cacheFile_->text();
    s.dropFailedAddresses = dropFailed_->isChecked();
    return s;
}

void ImageDownloadWindow::setSettings(const ImageDownloadSettings& s) {
    hidden_ = s;
    urlColumn_->setValue(s.urlColumn);
    startRow_->setValue(s.startRow);
    namesColumn_->setValue(s.namesColumn);
    separator_->setText(s.separator);
    saveFolder_->setText(s.saveFolder);
    referencePrefix_->setText(s.referencePrefix);
    urlPrefix_->setText(s.urlPrefix);
    nameLength_->setValue(s.maximalNameLength);
    threads_->setValue(s.threadCount);
    numbered_->setChecked(s.numberedRenaming);
    perFolder_->setValue(s.imagesPerFolder);
    foldersColumn_->setValue(s.foldersColumn);
    spaceReplacement_->setText(s.spaceReplacement);
    transliterate_->setChecked(s.transliterate);
    recompress_->setChecked(s.recompress);
    upload_->setChecked(s.uploadToFtp);
    useCache_->setChecked(s.useCache);
    saveCache_->setChecked(s.saveCache);
    cacheFile_->setText(s.cacheFile);
    dropFailed_->setChecked(s.dropFailedAddresses);
}

bool ImageDownloadWindow::startRun() {
    if (run_->running())
        return false;
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot))
        return false;
    if (!run_->start(slot, settings(), ftpSettings_(), processingSettings_()))
        return false;
    runSlot_ = slot;
    start_->setEnabled(false);
    stop_->setEnabled(true);
    failuresLink_->hide();
    status_->setText(QStringLiteral("статус"));
    ftpStatus_->setText(QStringLiteral("ftp upload status"));
    if (app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot))
        page->disableeditcelltext();
    return true;
}

void ImageDownloadWindow::showStatus() {
    const ImageDownloadCounts counts = run_->counts();
    status_->setText(imageDownloadStatusLine(counts));
    ftpStatus_->setText(imageDownloadFtpStatusLine(counts, run_->uploading()));
    failuresLink_->setVisible(!run_->failedUrls().isEmpty());
}

void ImageDownloadWindow::runFinished() {
    showStatus();
    start_->setEnabled(true);
    stop_->setEnabled(false);
    // The run's own tab gets its editor back, whichever tab is active now.
    if (app::ui::SheetPage* page = mainWindow_.pageOfSlot(runSlot_))
        page->enableeditcelltext();
    runSlot_ = -1;
}

void ImageDownloadWindow::chooseSaveFolder(bool ctrlHeld) {
    const QString folder = prepareSaveFolder(saveFolder_->text());
    if (!folder.isEmpty())
        app::CreatePath(folder);
    if (ctrlHeld) {
        openUrl(QUrl::fromLocalFile(folder));
        return;
    }
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"), folder);
    if (!chosen.isEmpty())
        saveFolder_->setText(QDir::toNativeSeparators(chosen + u'/'));
}

void ImageDownloadWindow::clearCacheFile() {
    app::Notifier& notifier = mainWindow_.notifier();
    if (notifier.show(QStringLiteral("Подтвердите очистку файла с кешем"), app::MessageKind::Confirmation,
                      app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    clearImageCacheFile(cacheFile_->text(), notifier);
}

void ImageDownloadWindow::openCacheFile() {
    // The opener says itself why a file did not open.
    openUrl(QUrl::fromLocalFile(text::ClearStringTails(cacheFile_->text())));
}

void ImageDownloadWindow::copyFailures() {
    QGuiApplication::clipboard()->setText(run_->failedUrls());
    mainWindow_.notifier().show(QStringLiteral("Информация скопирована в буфер обмена"),
                                app::MessageKind::Information);
}

} // namespace gridora::web::ui
