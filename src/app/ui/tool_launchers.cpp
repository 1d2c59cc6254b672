/*
 * Creates the menu items and toolbar buttons that open the program's tools, and routes their
 * clicks to callbacks supplied later. Two static tables describe the launchers and the table-tool
 * pages; the constructor turns each row into a QAction, registers it by name in actions_ and
 * leaves it disabled. The connect methods then store a callback and enable the matching actions,
 * so a tool that has not been connected cannot be started from the interface. Clicks look the
 * callback up at that moment, not when the action is built.
 */
#include "app/ui/tool_launchers.h"
#include "app/ui/command_icons.h"

#include "app/ui/main_window.h"
#include "app/ui/menus.h"
#include "app/ui/table_commands_ui.h"
#include "app/ui/tool_windows.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace gridora::app::ui {

namespace {

// The ampersand marks the menu's keyboard mnemonic and is part of the title handed to ensureMenu.
const QString kToolsMenu = QStringLiteral("&Инструменты");
// These two names appear in the launcher table and again in addLauncher, which gives their buttons
// special treatment. Sharing the constants keeps both places in step.
const QString kHttpImagesName = QStringLiteral("ToolButton74");
const QString kTableToolsName = QStringLiteral("ToolButton6");

// The short texts of the launcher buttons on the toolbars (their full captions are their hints).
QString buttonLabel(const QString& name) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("ToolButton11"), QStringLiteral("Разбить >1GB")},
        {QStringLiteral("ToolButton19"), QStringLiteral("По рубрикам")},
        {QStringLiteral("ToolButton20"), QStringLiteral("Объединить CSV")},
        {QStringLiteral("ToolButton32"), QStringLiteral("Массовая обработка")},
        {QStringLiteral("ToolButton7"), QStringLiteral("Цены")},
        {QStringLiteral("ToolButton21"), QStringLiteral("ID")},
        {QStringLiteral("ToolButton23"), QStringLiteral("PHP/API")},
        {QStringLiteral("ToolButton25"), QStringLiteral("Фильтр")},
        {QStringLiteral("ToolButton28"), QStringLiteral("Перестроить")},
        {QStringLiteral("ToolButton6"), QStringLiteral("Функции CSV")},
        {QStringLiteral("ToolButton18"), QStringLiteral("Скачать картинки")},
        {QStringLiteral("ToolButton24"), QStringLiteral("Переименовать картинки")},
        {QStringLiteral("ToolButton29"), QStringLiteral("Поиск картинок")},
        {QStringLiteral("ToolButton33"), QStringLiteral("Просмотр картинок")},
        {QStringLiteral("ToolButton61"), QStringLiteral("Слияние")},
        {QStringLiteral("ToolButton62"), QStringLiteral("Файлы CSV")},
        {QStringLiteral("ToolButton67"), QStringLiteral("Заметки")},
        {QStringLiteral("ToolButton31"), QStringLiteral("Preview")},
        {QStringLiteral("ToolButton74"), QStringLiteral("HTTP картинки")},
    };
    // A button missing from the table shows its object name, so a new ToolButton launcher needs a
    // row here as well.
    return labels.value(name, name);
}

// The drop-down button of the main toolbar that holds a launcher button, so the toolbar fits a narrow
// screen: the file tools and the image tools each share one; empty for a launcher with a button of its own.
QString launcherGroupOf(const QString& name) {
    // The value is both the key under which the shared menu is kept and the caption of its button,
    // so launchers meet in one menu only if their texts are identical.
    static const QHash<QString, QString> groups = {
        {QStringLiteral("ToolButton11"), QStringLiteral("Файлы")},
        {QStringLiteral("ToolButton19"), QStringLiteral("Файлы")},
        {QStringLiteral("ToolButton20"), QStringLiteral("Файлы")},
        {QStringLiteral("ToolButton32"), QStringLiteral("Файлы")},
        {QStringLiteral("ToolButton18"), QStringLiteral("Картинки")},
        {QStringLiteral("ToolButton24"), QStringLiteral("Картинки")},
        {QStringLiteral("ToolButton29"), QStringLiteral("Картинки")},
        {QStringLiteral("ToolButton33"), QStringLiteral("Картинки")},
    };
    return groups.value(name);
}

} // namespace

// The order of the rows is the order of the menu items and buttons, since the constructor walks
// the list from top to bottom. A name starting with "ToolButton" goes to a toolbar, any other to
// the tools menu. Names must be unique because they are the keys of actions_, but a window may
// appear twice: CSV5 and ToolButton61 both open AddDataFromTable, one from the menu and one from
// the toolbar.
const QList<LauncherEntry>& ToolLaunchers::launcherEntries() {
    using W = ToolWindow;
    // A caption may hold several lines separated by CR LF. The whole text serves as the hint, and
    // a launcher placed in a drop-down shows only the first line there.
    static const QList<LauncherEntry> entries = {
        {QStringLiteral("N42"), QStringLiteral("Автоматор"), W::Automator},
        {QStringLiteral("CSV5"), QStringLiteral("Добавить данные из другой таблицы CSV (слияние)"),
         W::AddDataFromTable},
        {QStringLiteral("CSV1"), QStringLiteral("&Сравнить два CSV"), W::CompareCsv},
        {QStringLiteral("CSV1GB1"), QStringLiteral("Разбить большой CSV (более 1GB)"), W::SliceLargeCsv},
        {QStringLiteral("N10"), QStringLiteral("Преобразовать CSV<>XLSX"), W::XlsxCsvConverter},
        {QStringLiteral("N116"), QStringLiteral("Поиск и удаление неявных дублей"), W::ImplicitDuplicates},
        {QStringLiteral("N122"), QStringLiteral("Сравнение заголовков"), W::TitleComparison},
        {QStringLiteral("N123"), QStringLiteral("Валидация свойств товаров"), W::PropertyValidation},
        {QStringLiteral("N131"), QStringLiteral("Извлечение характеристик товаров из ячеек в столбцы"),
         W::CharacteristicsToColumns},
        {QStringLiteral("WEB1"), QStringLiteral("Парсер WEB контента (в разработке)"), W::WebContentParser},
        {QStringLiteral("ToolButton11"), QStringLiteral("Разделить большой CSV (более 1GB) на несколько"),
         W::SliceLargeCsv},
        {QStringLiteral("ToolButton19"),
         QStringLiteral("Разбить открытый CSV на несколько файлов (по названиям рубрик)"), W::SplitOpenTable},
        {QStringLiteral("ToolButton20"), QStringLiteral("Объединить несколько CSV файлов в один"),
         W::MergeCsvFiles},
        {QStringLiteral("ToolButton32"), QStringLiteral("Массовая обработка CSV файлов"), W::MassProcessing},
        {QStringLiteral("ToolButton7"), QStringLiteral("Пересчет цен и чисел"), W::PriceRecalculation},
        {QStringLiteral("ToolButton21"), QStringLiteral("Генерация ID"), W::IdGeneration},
        {QStringLiteral("ToolButton23"), QStringLiteral("Обработка данных PHP скриптом или Api"),
         W::PhpApiProcessing},
        {QStringLiteral("ToolButton25"), QStringLiteral("Фильтрация строк"), W::RowFilter},
        {QStringLiteral("ToolButton28"), QStringLiteral("Перестроить таблицу"), W::TableRestructuring},
        {kTableToolsName, QStringLiteral("Дополнительные функции обработки CSV"), W::TableTools},
        {QStringLiteral("ToolButton18"),
         QStringLiteral("Скачать картинки на диск (с возможностью загрузки на FTP)"), W::ImageDownload},
        {QStringLiteral("ToolButton24"), QStringLiteral("Переименование картинок"), W::ImageRenaming},
        {QStringLiteral("ToolButton29"),
         QStringLiteral(
             "Спарсить картинки из Google Images или Яндекс Картинки\r\nВыберите ячейку нужного столбца "
             "и нажмите F1\r\nТакже ознакомьтесь со справкой по инструменту"),
         W::ImageSearch},
        {QStringLiteral("ToolButton33"),
         QStringLiteral("Просмотрщик картинок таблиц CSV\r\nВыберите ячейку нужного столбца и нажмите F3"),
         W::ImageViewer},
        {QStringLiteral("ToolButton61"), QStringLiteral("Добавить данные из другой таблицы CSV (слияние)"),
         W::AddDataFromTable},
        {QStringLiteral("ToolButton62"), QStringLiteral("CSV File Manager"), W::CsvFileManager},
        {QStringLiteral("ToolButton67"), QStringLiteral("Заметки"), W::Notes},
        {QStringLiteral("ToolButton31"), QStringLiteral("Webpage Preview"), W::WebPagePreview},
        {kHttpImagesName,
         QStringLiteral(
             "Левый клик: Отрисовать HTTP картинки товаров в ячейках таблицы\r\nПравый клик: Показать "
             "HTTP картинки из выбранной ячейки"),
         W::HttpImagesDrawing},
    };
    return entries;
}

// A row's position is the page number given to the callbacks: CSV3 is 0, N39 is 1, N40 is 2.
// Inserting or moving a row shifts the numbers after it, so whoever supplies the callbacks must
// count pages the same way. The two texts of a row are not interchangeable, as they differ for
// N114, N115 and N121.
const QList<TableToolsPage>& ToolLaunchers::tableToolsPages() {
    static const QList<TableToolsPage> pages = {
        {QStringLiteral("CSV3"), QStringLiteral("Добавить текст в ячейки"),
         QStringLiteral("Добавить текст в ячейки")},
        {QStringLiteral("N39"), QStringLiteral("Удалить пустоты в ячейках"),
         QStringLiteral("Удалить пустоты в ячейках")},
        {QStringLiteral("N40"), QStringLiteral("Удалить дубли в ячейках"),
         QStringLiteral("Удалить дубли в ячейках")},
        {QStringLiteral("N47"), QStringLiteral("Очистка последовательных повторов в столбце"),
         QStringLiteral("Очистка последовательных повторов в столбце")},
        {QStringLiteral("N48"), QStringLiteral("Объединение строк"), QStringLiteral("Объединение строк")},
        {QStringLiteral("N49"), QStringLiteral("Размножение строк"), QStringLiteral("Размножение строк")},
        {QStringLiteral("N50"), QStringLiteral("Удаление дублей строк/Подсветка дублей"),
         QStringLiteral("Удаление дублей строк/Подсветка дублей")},
        {QStringLiteral("N51"), QStringLiteral("Объединить указанные столбцы"),
         QStringLiteral("Объединить указанные столбцы")},
        {QStringLiteral("N52"), QStringLiteral("Разбить столбец"), QStringLiteral("Разбить столбец")},
        {QStringLiteral("N53"), QStringLiteral("Генерация названий столбцов"),
         QStringLiteral("Генерация названий столбцов")},
        {QStringLiteral("N54"), QStringLiteral("Удаление пустых столбцов"),
         QStringLiteral("Удаление пустых столбцов")},
        {QStringLiteral("N62"), QStringLiteral("Объединить столбцы с одинаковыми именами"),
         QStringLiteral("Объединить столбцы с одинаковыми именами")},
        {QStringLiteral("N64"), QStringLiteral("Преобразовать HTML в текст"),
         QStringLiteral("Преобразовать HTML в текст")},
        {QStringLiteral("N65"), QStringLiteral("Удалить указанные теги"),
         QStringLiteral("Удалить указанные теги")},
        {QStringLiteral("N81"), QStringLiteral("Генерация описаний"), QStringLiteral("Генерация описаний")},
        {QStringLiteral("GROUP1"), QStringLiteral("Генератор [GROUP]"), QStringLiteral("Генератор [GROUP]")},
        {QStringLiteral("N104"), QStringLiteral("Извлечь SKU/ID"), QStringLiteral("Извлечь SKU/ID")},
        {QStringLiteral("N105"), QStringLiteral("Обработка наименований товаров"),
         QStringLiteral("Обработка наименований товаров")},
        {QStringLiteral("N113"), QStringLiteral("Кодирование и другие преобразования"),
         QStringLiteral("Кодирование и другие преобразования")},
        {QStringLiteral("N114"), QStringLiteral("Характеристики из столбцов в HTML таблицу"),
         QStringLiteral("Характеристики из столбцов в таблицу HTML")},
        {QStringLiteral("N115"), QStringLiteral("Извлечь цвет"), QStringLiteral("Извлечение цвета")},
        {QStringLiteral("N121"), QStringLiteral("Обрезать текст"), QStringLiteral("Обрезка текста")},
    };
    return pages;
}

ToolLaunchers::ToolLaunchers(MainWindow& window) : QObject(&window), window_(window) {
    // The second toolbar and the page menu are made before the launchers, because addLauncher puts
    // the HTTP pictures button on the one and attaches the other to the table-tools button.
    secondToolBar_ = new QToolBar(QStringLiteral("Дополнительно"), &window);
    secondToolBar_->setObjectName(QStringLiteral("secondToolBar"));
    secondToolBar_->setMovable(false);
    window.addToolBar(Qt::TopToolBarArea, secondToolBar_);
    // Any action triggered from this bar also folds its overflow area back.
    connect(secondToolBar_, &QToolBar::actionTriggered, this, [this] { collapseOverflow(*secondToolBar_); });

    tableToolsMenu_ = new QMenu(&window);
    tableToolsMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    const auto& pages = tableToolsPages();
    for (int i = 0; i < pages.size(); ++i) {
        QAction* item = tableToolsMenu_->addAction(pages[i].caption);
        item->setObjectName(pages[i].name);
        // Pages stay disabled until connectTableTools supplies the callbacks.
        item->setEnabled(false);
        // The index is captured by value, and the callback is read from the member at the click,
        // so items built now work with a function set later.
        connect(item, &QAction::triggered, this, [this, i] {
            if (showTablePage_)
                showTablePage_(i);
        });
        actions_.insert(pages[i].name, item);
    }

    for (const LauncherEntry& entry : launcherEntries())
        addLauncher(entry);

    // These two act on the selected columns instead of opening a window, so they are not in the
    // launcher table and have handlers of their own. Added after the launchers, they stand to the
    // right of the HTTP pictures button.
    splitColumn_ = new QAction(gridPictureIcon(GridPicture::SplitColumn),
                               QStringLiteral("Разбить выбранный столбец"), this);
    splitColumn_->setObjectName(QStringLiteral("ToolButton75"));
    mergeColumns_ = new QAction(gridPictureIcon(GridPicture::MergeColumns),
                                QStringLiteral("Объединить выбранные столбцы"), this);
    mergeColumns_->setObjectName(QStringLiteral("ToolButton76"));
    for (QAction* a : {splitColumn_, mergeColumns_}) {
        a->setEnabled(false);
        secondToolBar_->addAction(a);
        // Registered by name like the launchers, although launchersOf never returns them, as it
        // goes by the launcher table.
        actions_.insert(a->objectName(), a);
    }
    connect(splitColumn_, &QAction::triggered, this, &ToolLaunchers::ToolButton75Click);
    connect(mergeColumns_, &QAction::triggered, this, &ToolLaunchers::ToolButton76Click);
}

// Turns one table row into an action and finds its place. N42 goes to the tools menu and is
// finished there. ToolButton11 gets the short label "Разбить >1GB" and lands in the shared "Файлы"
// drop-down. ToolButton7 belongs to no group and becomes a button of its own on the main toolbar.
QAction* ToolLaunchers::addLauncher(const LauncherEntry& entry) {
    const bool button = entry.name.startsWith(QLatin1String("ToolButton"));
    auto* action = new QAction(entry.caption, this);
    action->setObjectName(entry.name);
    action->setEnabled(false);
    // A copy of the role is captured, so the click handler does not depend on the entry's
    // lifetime.
    const ToolWindow role = entry.window;
    connect(action, &QAction::triggered, this, [this, role] {
        // Table tools share one window with numbered pages and go through a separate callback; -1
        // means that no particular page was chosen.
        if (role == ToolWindow::TableTools) {
            if (showTablePage_)
                showTablePage_(-1);
            return;
        }
        // value() returns an empty function for a role that is not connected, and the test skips
        // it. The local copy also stays valid if the callback changes shows_ while it runs.
        if (const auto show = shows_.value(role))
            show();
    });
    // Registered before the early returns below, so that the connect methods can find the action
    // wherever it ends up.
    actions_.insert(entry.name, action);
    if (!button) {
        ensureMenu(window_, kToolsMenu)->addAction(action);
        return action;
    }
    // A button shows its caption as its hint and a short text on the toolbar.
    action->setToolTip(entry.caption);
    action->setIconText(buttonLabel(entry.name));
    const bool second = entry.name == kHttpImagesName;
    // The main toolbar is found by object name and must exist before this object is constructed.
    // Without it the action is still registered but gets no button.
    QToolBar* bar = second ? secondToolBar_ : window_.findChild<QToolBar*>(QStringLiteral("mainToolBar"));
    if (!bar)
        return action;
    if (const QString group = launcherGroupOf(entry.name); !group.isEmpty()) {
        // The reference points into the map: the first launcher of a group finds null there and
        // stores the new menu through it, and later ones reuse that menu.
        QMenu*& menu = groupMenus_[group];
        if (!menu) {
            menu = new QMenu(&window_);
            // The group's button appears where its first member would have stood: "Файлы" at
            // ToolButton11, "Картинки" at ToolButton18, after the table-tools button. It is not
            // registered in actions_, so it stays enabled and its menu can be opened even while
            // the tools inside are disabled.
            auto* button = new QAction(group, this);
            button->setToolTip(group);
            button->setMenu(menu);
            bar->addAction(button);
            // A click on the group button has nothing to run itself, so it opens the menu at once.
            if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(button)))
                tb->setPopupMode(QToolButton::InstantPopup);
        }
        // The image viewer's caption has a second line about F3; the menu item keeps only the part
        // before the first CR LF. Captions without a break stay whole, and the hint set above
        // keeps the full text.
        action->setText(entry.caption.section(QStringLiteral("\r\n"), 0, 0));
        menu->addAction(action);
        return action;
    }
    bar->addAction(action);
    if (entry.name == kTableToolsName) {
        // The button is split in two: its main part triggers the action and so asks for page -1,
        // while the arrow opens the list of pages.
        action->setMenu(tableToolsMenu_);
        if (auto* tb = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            tb->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The left click runs the connected tool; a right press on the same button emits a signal
    // instead, without going through shows_.
    if (entry.name == kHttpImagesName) {
        if (QWidget* w = bar->widgetForAction(action))
            onRightPress(*w, [this] { emit cellImagesRequested(); });
    }
    return action;
}

// One call serves every launcher of the window, in the menu and on the toolbars alike. Calling it
// again for the same window replaces the callback, because clicks read shows_ afresh.
void ToolLaunchers::connectTool(ToolWindow window, std::function<void()> show) {
    shows_.insert(window, std::move(show));
    for (QAction* a : launchersOf(window))
        a->setEnabled(true);
}

void ToolLaunchers::connectTableTools(std::function<void(int page)> showPage,
                                      std::function<bool(int page)> hasPage) {
    // Both callbacks are stored before the refresh, which reads them to decide which pages to
    // enable.
    showTablePage_ = std::move(showPage);
    hasTablePage_ = std::move(hasPage);
    for (QAction* a : launchersOf(ToolWindow::TableTools))
        a->setEnabled(true);
    refreshTablePages();
}

// Has to run again whenever the answers of hasTablePage_ change, since the menu does not ask by
// itself. A page is enabled when the show callback is set and the other either is missing or says
// yes: with no hasPage function every page is on. Each page name was registered in the
// constructor, so the lookup finds an action.
void ToolLaunchers::refreshTablePages() {
    const auto& pages = tableToolsPages();
    for (int i = 0; i < pages.size(); ++i)
        actions_.value(pages[i].name)->setEnabled(showTablePage_ && (!hasTablePage_ || hasTablePage_(i)));
}

// One callback serves both column buttons, which tell it apart by the action name they pass. They
// are enabled together.
void ToolLaunchers::connectDataRequest(std::function<void(const QString& action)> request) {
    dataRequest_ = std::move(request);
    splitColumn_->setEnabled(true);
    mergeColumns_->setEnabled(true);
}

// Walks the table, so the result follows its order: SliceLargeCsv gives CSV1GB1 from the menu,
// then ToolButton11 from the toolbar. A window without launchers gives an empty list, and
// connecting it enables nothing.
QList<QAction*> ToolLaunchers::launchersOf(ToolWindow window) const {
    QList<QAction*> out;
    for (const LauncherEntry& entry : launcherEntries())
        if (entry.window == window)
            out.append(actions_.value(entry.name));
    return out;
}

// The check matters for a direct call, as the button itself is disabled until a request function
// is connected.
void ToolLaunchers::ToolButton75Click() {
    if (dataRequest_)
        dataRequest_(kSplitColumnAction);
}

// Takes the same route as the split button; only the action name differs.
void ToolLaunchers::ToolButton76Click() {
    if (dataRequest_)
        dataRequest_(kMergeColumnsAction);
}

} // namespace gridora::app::ui
