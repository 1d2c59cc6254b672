/*
 * Builds the preview window around a browser view and a PagePreview, which does the navigation and
 * holds the current settings. The controls are views of those settings: a user's edit runs
 * updateSettings(), which collects the controls and passes them to the preview, while
 * setSettings() goes the other way with loadingSettings_ raised so that the filling does not echo
 * back. The preview's signals update the caption, the link list and the scroll button. Help, the
 * auto-wait window and the assistant are requested by signals, for the owner of the window to
 * answer.
 */
#include "web/ui/page_preview_window.h"

#include "app/ui/attribute_tool_link.h"

#include "app/ui/text_pane_zoom.h"
#include "app/workspace.h"
#include "web/page_bridge.h"
#include "web/page_navigation.h"
#include "web/page_preview.h"
#include "web/ui/browser_view.h"
#include "web/ui/web_windows_loader.h"
#include "web/url_functions.h"

#include <QAction>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qsciscintilla.h>
#include <algorithm>

namespace gridora::web::ui {

namespace {

// The steady clock of the auto-wait.
qint64 steadyMs() {
    static QElapsedTimer timer;
    // The timer is shared by all callers and starts with the first call, so the values are
    // milliseconds since then. They suit measuring intervals, not telling the time of day.
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

QSpinBox* spin(QWidget* parent, const char* name, int min, int max, int step, const QString& hint) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The range is set before a caller connects valueChanged, so raising the initial 0 to a
    // minimum above it does not reach updateSettings() while the window is half built.
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setToolTip(hint);
    return box;
}

} // namespace

// The preview takes the browser and notifier_, so both members must stay declared before preview_
// in the class. The body then builds the controls, connects them, and fills them last.
PagePreviewWindow::PagePreviewWindow(app::Workspace& workspace, app::Notifier& notifier,
                                     const QString& storageFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), notifier_(*this, notifier),
      browser_(&createBrowserView(storageFolder, this)),
      preview_(new PagePreview(*browser_, workspace, notifier_, steadyMs, this)) {
    setObjectName(QStringLiteral("PagePreviewWindow"));
    setWindowTitle(kPreviewCaption);

    // Two rows of commands, so that every one of them shows in a window 800 pixels wide; a single row
    // hid the last commands in an overflow that could not hold them.
    auto* bar = new QToolBar(this);
    commandBar_ = new QToolBar(this);
    buildToolBar(bar, commandBar_);
    templatePanel_ = buildTemplatePanel();
    templatePanel_->hide();
    attributePanel_ = buildAttributePanel();
    attributePanel_->hide();

    links_ = new QListWidget(this);
    links_->setObjectName(QStringLiteral("ListBox1"));
    links_->setMaximumHeight(120);
    links_->hide();
    // The item's text is the address itself, so whatever linksChanged puts in the list has to be
    // something the preview can navigate to.
    connect(links_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { preview_->NavigateF30CH1(item->text()); });

    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("Panel26"));
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setObjectName(QStringLiteral("Edit8"));
    findEdit_->setPlaceholderText(
        QStringLiteral("Поиск на странице (↑ ↓ — предыдущее и следующее совпадение)"));
    // Lets eventFilter() catch the Up and Down keys, which step through the matches.
    findEdit_->installEventFilter(this);
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(2, 2, 2, 2);
    findLayout->addWidget(findEdit_);
    findBar_->hide();
    connect(findEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { browser_->find(text, false); });

    browser_->widget()->setObjectName(QStringLiteral("ChromiumWindow1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(commandBar_);
    layout->addWidget(templatePanel_);
    layout->addWidget(attributePanel_);
    layout->addWidget(links_);
    layout->addWidget(browser_->widget(), 1);
    layout->addWidget(findBar_);

    connect(preview_, &PagePreview::captionChanged, this, &QWidget::setWindowTitle);
    connect(preview_, &PagePreview::linksChanged, this, [this](const QStringList& links) {
        links_->clear();
        links_->addItems(links);
        // The list is there to choose between links: with none or one it stays hidden, and from
        // two on it appears.
        links_->setVisible(links.size() >= 2);
    });
    // Going to a page closes the template editor and also unticks its button, which hiding the
    // panel alone would not do.
    connect(preview_, &PagePreview::navigating, this, [this] { setTemplatePanelOpen(false); });
    connect(preview_, &PagePreview::scrollPositionSaved, this, [this](QPoint position) {
        // The button is disabled from the start, as there is no position to return to until the
        // first one has been saved.
        restoreScroll_->setEnabled(true);
        restoreScroll_->setToolTip(
            QStringLiteral("Перейти к сохраненной позиции скроллинга\r\nX: %1\r\nY: %2")
                .arg(position.x())
                .arg(position.y()));
    });
    browser_->onLoadStarted(
        this, [this] { stateAction_->setIcon(style()->standardIcon(QStyle::SP_BrowserReload)); });
    // The icon tells that loading has ended; a failed load ends with the same icon as a successful
    // one.
    browser_->onLoadFinished(
        this, [this](bool) { stateAction_->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton)); });

    // The window's keys work while the page has the keyboard too: Qt hands shortcuts out before the page.
    auto addKey = [this](const QKeySequence& key, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        // Being a child of the window is not enough for an action: its shortcut works once the
        // action has been added to a widget.
        addAction(action);
        return action;
    };
    addKey(QKeySequence(Qt::Key_Escape), [this] { escape(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showFindBar(); });
    scriptAction_ = addKey(QKeySequence(Qt::Key_F2), [this] { preview_->Action2Execute(); });

    // Has to come last, because it writes to every control built above. It gives the preview and
    // the controls the same defaults to start from, until the owner sets the real values.
    setSettings(PagePreviewSettings{});
}

PagePreviewWindow::~PagePreviewWindow() = default;

// The buttons exist whether or not an attribute link has been set, so each handler that uses
// attributeLink_ tests it at the time of the click.
QWidget* PagePreviewWindow::buildAttributePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel15"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(2, 2, 2, 2);
    auto add = [&](const QString& name, const QString& caption, auto slot) {
        auto* b = new QPushButton(caption, panel);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    add(QStringLiteral("modelSearchButton"), QStringLiteral("Поиск модели"), [this] {
        const QString address = attributeLink_ ? attributeLink_->modelListAddress().trimmed() : QString();
        // An address that webPageUrl() does not accept leaves the current page as it is.
        if (const QUrl url = webPageUrl(address); url.isValid())
            browser_->load(url);
    });
    add(QStringLiteral("Button5"), QStringLiteral("Получить атрибуты"), [this] { readAttributes(true); });
    add(QStringLiteral("Button6"), QStringLiteral("+ Добавить атрибуты"), [this] { readAttributes(false); });
    add(QStringLiteral("getOptionsButton"), QStringLiteral("Получить опции"), [this] {
        if (attributeLink_)
            attributeLink_->showOptionsWindow();
        // The page's text goes to the clipboard; the options window pastes the names from it.
        browser_->copyWholePage();
    });
    add(QStringLiteral("attributeBackButton"), QStringLiteral("< Назад"), [this] { browser_->back(); });
    add(QStringLiteral("attributeForwardButton"), QStringLiteral("Вперед >"),
        [this] { browser_->forward(); });
    add(QStringLiteral("attributeReloadButton"), QStringLiteral("Обновить"), [this] { browser_->reload(); });
    row->addStretch();
    return panel;
}

// Opens the options window first, then gives it the HTML of the page now in the browser. With
// replaceList true the list is read anew; with false the attributes are added to it.
void PagePreviewWindow::readAttributes(bool replaceList) {
    if (!attributeLink_)
        return;
    attributeLink_->showOptionsWindow();
    attributeLink_->takeOptionsPage(browser_->pageHtml(), replaceList);
}

void PagePreviewWindow::buildToolBar(QToolBar* bar, QToolBar* second) {
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(QSize(16, 16));
    second->setObjectName(QStringLiteral("ToolBar2"));
    second->setIconSize(QSize(16, 16));
    // The helper captures the variable bar by reference, not the toolbar it points to. Once bar is
    // set to the second toolbar further down, the same helper adds its buttons to the second row.
    auto action = [this, &bar](const char* name, const QString& text, const QString& hint, auto slot) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* back = action("ToolButton8", QString(), QStringLiteral("Назад"), [this] { browser_->back(); });
    back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    // This action has no slot: it is an indicator whose icon the load handlers in the constructor
    // switch.
    stateAction_ = bar->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QString());
    stateAction_->setObjectName(QStringLiteral("ToolButton4"));
    stateAction_->setToolTip(QStringLiteral("Webbrowser State"));
    QAction* save =
        action("ToolButton1", QString(), QStringLiteral("Сохранить позицию скроллинга окна WEB документа"),
               [this] { preview_->saveScrollPosition(); });
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    restoreScroll_ =
        action("ToolButton2", QString(), QStringLiteral("Перейти к сохраненной позиции скроллинга"),
               [this] { preview_->restoreScrollPosition(); });
    restoreScroll_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    restoreScroll_->setEnabled(false);
    bar->addSeparator();

    modes_ = new QButtonGroup(this);
    const std::pair<PreviewMode, QString> modes[] = {
        {PreviewMode::Template1, QStringLiteral("1")}, {PreviewMode::Template2, QStringLiteral("2")},
        {PreviewMode::Template3, QStringLiteral("3")}, {PreviewMode::Template4, QStringLiteral("4")},
        {PreviewMode::Template5, QStringLiteral("5")}, {PreviewMode::LocalFile, QStringLiteral("L")},
        {PreviewMode::Html, QStringLiteral("HTML")},   {PreviewMode::Images, QStringLiteral("IMG")},
    };
    for (const auto& [mode, caption] : modes) {
        auto* button = new QRadioButton(caption, bar);
        // The index counts from 0 and is negative for a mode that has no template, so the first
        // template gets index 0 and the number 1 in its tooltip.
        const int index = templateIndexOf(mode);
        if (index >= 0)
            button->setToolTip(QStringLiteral("Использовать шаблон %1").arg(index + 1));
        else if (mode == PreviewMode::LocalFile)
            button->setToolTip(
                QStringLiteral("Использовать локальный префикс (префикс настраивается в редакторе "
                               "шаблонов, строка «L»)"));
        else if (mode == PreviewMode::Html)
            button->setToolTip(
                QStringLiteral("Использовать браузер для просмотра HTML кода или текста в ячейках"));
        else
            button->setToolTip(QStringLiteral("Отображение картинок выбранной ячейки (несколько URL картинок "
                                              "должны быть разделены запятыми)"));
        // The button's id is the mode's integer value, which lets the click handler turn the id
        // straight back into a PreviewMode.
        modes_->addButton(button, int(mode));
        // The array counts from 0 and the modes from 1: the mode with value 1 sits in slot 0, the
        // one with value 8 in slot 7. A new mode needs the next value and a larger array.
        modeButtons_[size_t(int(mode) - 1)] = button;
        bar->addWidget(button);
    }
    // The mode goes to the preview directly and not through updateSettings(). Checking a button
    // from code does not emit idClicked, so filling the controls does not start a mode change.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) {
        if (!loadingSettings_)
            preview_->setMode(PreviewMode(mode));
    });
    bar->addSeparator();

    templateButton_ = new QToolButton(bar);
    templateButton_->setObjectName(QStringLiteral("ToolButton7"));
    templateButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    templateButton_->setToolTip(QStringLiteral("Редактор шаблонов и Javascript (открыть/закрыть)"));
    templateButton_->setCheckable(true);
    // The button and the preview's navigating signal both end in setTemplatePanelOpen(), which
    // keeps the panel and the button in step.
    connect(templateButton_, &QToolButton::toggled, this, [this](bool open) { setTemplatePanelOpen(open); });
    bar->addWidget(templateButton_);

    attributeButton_ = new QToolButton(bar);
    attributeButton_->setObjectName(QStringLiteral("ToolButton6"));
    attributeButton_->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    attributeButton_->setToolTip(QStringLiteral("Инструмент сведения атрибутов (правый клик для настройки)"));
    attributeButton_->setCheckable(true);
    attributeButton_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(attributeButton_, &QToolButton::toggled, this,
            [this](bool open) { attributePanel_->setVisible(open); });
    // A right click opens the settings of the attribute tool and leaves the button's checked state
    // and the panel alone.
    connect(attributeButton_, &QWidget::customContextMenuRequested, this, [this] {
        if (attributeLink_)
            attributeLink_->showSettings();
    });
    bar->addWidget(attributeButton_);

    separator_ = new QLineEdit(bar);
    separator_->setObjectName(QStringLiteral("Edit2"));
    separator_->setMaximumWidth(60);
    separator_->setToolTip(
        QStringLiteral("чем разделены ссылки в ячейке ({br} для обозначения переноса строки, "
                       "оставьте поле пустым если в ячейках по 1 ссылке)"));
    // The signal comes with each typed character, so a half-typed separator is already in the
    // preview's settings.
    connect(separator_, &QLineEdit::textChanged, this, &PagePreviewWindow::updateSettings);
    bar->addWidget(separator_);
    columnFilter_ =
        spin(bar, "SpinEdit5", 0, kPreviewColumnFilterMax, 1,
             QStringLiteral("При установке значения больше 0 браузер будет реагировать на клики по "
                            "ячейкам только этого столбца"));
    connect(columnFilter_, &QSpinBox::valueChanged, this, &PagePreviewWindow::updateSettings);
    bar->addWidget(columnFilter_);

    bar = second; // the second row
    action("Button11", QStringLiteral("-cookie"), QStringLiteral("Удалить все cookie браузера"),
           [this] { browser_->deleteAllCookies(); });
    action(
        "Button2", QStringLiteral("URL"),
        QStringLiteral("Адрес страницы во второй столбец выбранной строки (с текстом первого столбца после "
                       "[PARAM]:)"),
        [this] { preview_->pageAddressIntoTable(); });
    action(
        "Button3", QStringLiteral("T"),
        QStringLiteral("Настроить ожидание между загрузками страниц в браузере для избежания бана от сайта"),
        [this] { emit autoWaitRequested(); });
    action("ZuvuvarurevButton", QStringLiteral("Zuvuvarurev"),
           QStringLiteral("Заполнение пустых характеристик товаров со страницы"),
           [this] { emit assistantRequested(); });
    bar->addSeparator();
    action("Button4", QStringLiteral("Set Window size:"), QStringLiteral("Задать размер окна"),
           [this] { placeWindow(); });
    widthSpin_ =
        spin(bar, "SpinEdit1", kPreviewWindowWidthMin, kPreviewWindowWidthMax, 100, QStringLiteral("Ширина"));
    heightSpin_ = spin(bar, "SpinEdit2", kPreviewWindowHeightMin, kPreviewWindowHeightMax, 100,
                       QStringLiteral("Высота"));
    // Changing the numbers stores them but does not resize the window; that happens in
    // placeWindow(), from the button above or on the first show.
    connect(widthSpin_, &QSpinBox::valueChanged, this, &PagePreviewWindow::updateSettings);
    connect(heightSpin_, &QSpinBox::valueChanged, this, &PagePreviewWindow::updateSettings);
    bar->addWidget(widthSpin_);
    bar->addWidget(heightSpin_);
    action("HelpButton", QStringLiteral("Справка"), QStringLiteral("Справка"),
           [this] { emit helpRequested(); });
}

// One row counter runs through the whole grid: a template with a script takes three rows (address,
// script with its result column, help text), one without takes a single row. With two scripts,
// template 1 uses rows 0 to 2, template 2 rows 3 to 5, and template 3 row 6.
QWidget* PagePreviewWindow::buildTemplatePanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel2"));
    auto* grid = new QGridLayout(panel);
    int row = 0;
    for (int i = 0; i < kPreviewTemplateCount; ++i) {
        auto* edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("Edit%1").arg(i + 3));
        edit->setToolTip(QStringLiteral(
            "[CELL] обозначает текст выбранной ячейки (добавьте к нему нужный текст для создания ссылки)"));
        connect(edit, &QLineEdit::textChanged, this, &PagePreviewWindow::updateSettings);
        templates_[size_t(i)] = edit;
        grid->addWidget(new QLabel(QString::number(i + 1), panel), row, 0);
        grid->addWidget(edit, row, 1, 1, 2);
        ++row;
        // The first kPreviewScriptCount templates have a script, so the script count must not
        // exceed the template count or some script editors would not be created.
        if (i >= kPreviewScriptCount)
            continue;
        auto* script = new QsciScintilla(panel);
        script->setObjectName(QStringLiteral("SynEdit%1").arg(i + 1));
        // The editor does not take ownership of a lexer set on it; making the editor its parent
        // ties their lifetimes together.
        script->setLexer(new QsciLexerJavaScript(script));
        script->setUtf8(true);
        script->setEolMode(QsciScintilla::EolWindows);
        // Pasted text gets the editor's own line ends, so a script pasted with bare line feeds
        // does not end up with mixed ones.
        script->SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 1);
        script->setIndentationsUseTabs(false);
        app::ui::applyReadableFont(script);
        script->setMinimumHeight(70);
        connect(script, &QsciScintilla::textChanged, this, &PagePreviewWindow::updateSettings);
        scripts_[size_t(i)] = script;
        auto* column = spin(panel, i == 0 ? "SpinEdit3" : "SpinEdit4", 1, kPreviewResultColumnMax, 1,
                            QStringLiteral("В какой столбец вставлять результат выполнения Javascript"));
        connect(column, &QSpinBox::valueChanged, this, &PagePreviewWindow::updateSettings);
        resultColumns_[size_t(i)] = column;
        grid->addWidget(script, row, 1);
        grid->addWidget(column, row, 2, Qt::AlignTop);
        ++row;
        auto* help = new QLabel(kScriptHelpText, panel);
        help->setWordWrap(true);
        grid->addWidget(help, row, 1, 1, 2);
        ++row;
    }
    localPrefix_ = new QLineEdit(panel);
    localPrefix_->setObjectName(QStringLiteral("Edit1"));
    localPrefix_->setToolTip(
        QStringLiteral("Локальный префикс к относительным путям или именам файлов, расположенных на диске"));
    connect(localPrefix_, &QLineEdit::textChanged, this, &PagePreviewWindow::updateSettings);
    grid->addWidget(new QLabel(QStringLiteral("L"), panel), row, 0);
    grid->addWidget(localPrefix_, row, 1, 1, 2);
    return panel;
}

// The window keeps no copy of its own: the preview's settings are the one source, and the controls
// mirror them.
PagePreviewSettings PagePreviewWindow::settings() const {
    return preview_->settings();
}

void PagePreviewWindow::setSettings(const PagePreviewSettings& settings) {
    // Each setter below can emit a change signal. Without the flag, the first one would make
    // updateSettings() read the remaining controls with their old values and send that mixture to
    // the preview.
    loadingSettings_ = true;
    modeButton(settings.mode)->setChecked(true);
    widthSpin_->setValue(settings.windowWidth);
    heightSpin_->setValue(settings.windowHeight);
    columnFilter_->setValue(settings.columnFilter);
    separator_->setText(settings.linkSeparator);
    for (int i = 0; i < kPreviewTemplateCount; ++i)
        templates_[size_t(i)]->setText(settings.templates[size_t(i)]);
    for (int i = 0; i < kPreviewScriptCount; ++i) {
        scripts_[size_t(i)]->setText(settings.scripts[size_t(i)]);
        resultColumns_[size_t(i)]->setValue(settings.resultColumns[size_t(i)]);
    }
    localPrefix_->setText(settings.localPrefix);
    loadingSettings_ = false;
    // The preview gets the complete set in one call, after the flag is down. It receives the
    // values as passed in, not as the spin boxes may have limited them.
    preview_->setSettings(settings);
}

// Brings the controls in line with the image view while loadingSettings_ keeps them silent, then
// hands over the text. The filter goes to 0 so that the column box does not tie the preview to one
// column.
void PagePreviewWindow::showCellImages(const QString& cellText) {
    loadingSettings_ = true;
    columnFilter_->setValue(0);
    modeButton(PreviewMode::Images)->setChecked(true);
    loadingSettings_ = false;
    preview_->showCellImages(cellText);
}

void PagePreviewWindow::updateSettings() {
    if (loadingSettings_)
        return;
    // Starts from the preview's current settings, not from an empty set, because the mode is not
    // read from the buttons here and would otherwise be reset by each edit.
    PagePreviewSettings s = preview_->settings();
    s.windowWidth = widthSpin_->value();
    s.windowHeight = heightSpin_->value();
    s.columnFilter = columnFilter_->value();
    s.linkSeparator = separator_->text();
    for (int i = 0; i < kPreviewTemplateCount; ++i)
        s.templates[size_t(i)] = templates_[size_t(i)]->text();
    for (int i = 0; i < kPreviewScriptCount; ++i) {
        s.scripts[size_t(i)] = scripts_[size_t(i)]->text();
        s.resultColumns[size_t(i)] = resultColumns_[size_t(i)]->value();
    }
    s.localPrefix = localPrefix_->text();
    preview_->setSettings(s);
}

void PagePreviewWindow::setTemplatePanelOpen(bool open) {
    templatePanel_->setVisible(open);
    // setChecked() would emit toggled and call this method again; the blocker stops that when the
    // change comes from code, such as on navigation.
    const QSignalBlocker block(templateButton_);
    templateButton_->setChecked(open);
}

// Fits the wanted size into the free area of the screen and puts the window in its bottom right
// corner. In an area of 1920 by 1040 at 0,0, a window of 800 by 600 goes to 1120,440. Without a
// screen, 1024 by 768 is assumed.
void PagePreviewWindow::placeWindow() {
    const QScreen* shown = screen();
    const QRect area = shown ? shown->availableGeometry() : QRect(0, 0, 1024, 768);
    // Lowering a spin box also runs updateSettings(), so the reduced size becomes the stored one.
    if (widthSpin_->value() > area.width())
        widthSpin_->setValue(area.width());
    if (heightSpin_->value() > area.height())
        heightSpin_->setValue(area.height());
    // Needed even after the boxes were lowered, because a box does not go below its minimum: with
    // a minimum of 800 and an area 700 wide, the box stays at 800 and the window gets 700.
    const int width = std::min(widthSpin_->value(), area.width());
    const int height = std::min(heightSpin_->value(), area.height());
    resize(width, height);
    move(area.x() + area.width() - width, area.y() + area.height() - height);
    placed_ = true;
}

// The bar is shown before its field asks for the focus, as a hidden field could not take it yet.
// Text left from the last search is selected for overtyping and searched again at once.
void PagePreviewWindow::showFindBar() {
    findBar_->show();
    findEdit_->selectAll();
    findEdit_->setFocus();
    browser_->find(findEdit_->text(), false);
}

// Works in two steps: the first Escape closes an open find bar and ends the search, and the next
// one closes the window.
void PagePreviewWindow::escape() {
    if (findBar_->isVisible()) {
        findBar_->hide();
        browser_->stopFinding();
        return;
    }
    close();
}

void PagePreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show places the window; later ones keep the position and size the user gave
    // it.
    if (!placed_)
        placeWindow();
}

bool PagePreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == findEdit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // The second argument asks for a backward search, so Up goes to the previous match and
            // Down to the next.
            browser_->find(findEdit_->text(), key == Qt::Key_Up);
            // The key is used up here and does not reach the line edit.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace gridora::web::ui
