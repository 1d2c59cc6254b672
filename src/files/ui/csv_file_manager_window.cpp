/*
 * Shows two panes side by side that list the CSV files of chosen folders and load, mark or save
 * files. A folder goes through listFolder, which fills entries_ and then the tree in the same
 * order, so a tree row is also an index into entries_. The window ties the panes together: they
 * share its marks, its busy flag and its switch for the save warning. After a load or a save
 * MakePasteF50FN gives both panes the name that belongs to the active tab. A place is listed only
 * while the window is visible, so showEvent does the first listing.
 */
#include "files/ui/csv_file_manager_window.h"

#include "app/file_commands.h"
#include "app/ui/file_commands_ui.h"
#include "app/ui/main_window.h"
#include "app/ui/progress_window.h"
#include "app/workspace.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace gridora::files::ui {

namespace {

// The quiet colour of the warning strip. The style sheets of both lists repeat the same value as
// rgb(192,220,192) for selected rows, so a change here has to be made there too.
const QColor kMoneyGreen(192, 220, 192);
const QColor kMarkedColour(6, 6, 204);
const QString kLoadHint = QStringLiteral("Загрузить выбранные в списке файлы (двойной клик по элементу)");
const QString kMarkHint = QStringLiteral(
    "Пометить/снять отметку с выбранного файла (помеченные файлы сохраняются и при перезапуске программы, "
    "нажимайте пробел для маркировки/снятия отметки)");

// QColor::name() gives the #rrggbb form that a style sheet accepts; kMoneyGreen, for example,
// becomes #c0dcc0.
void paintStrip(QFrame* strip, const QColor& colour) {
    strip->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour.name()));
}

} // namespace

// Builds the widgets and their connections only. No folder is read here; the places come later
// through setSettings.
CsvFileManagerPane::CsvFileManagerPane(CsvFileManagerWindow& window) : QWidget(&window), window_(window) {
    places_ = new QListWidget(this);
    places_->setIconSize(QSize(16, 16));
    places_->setStyleSheet(
        QStringLiteral("QListWidget::item:selected { background: rgb(192,220,192); color: black; }"));
    // The warning compares the save name with the listed files, so it is checked after the
    // listing. The refresh button below keeps the same order.
    connect(places_, &QListWidget::itemClicked, this, [this] {
        listSelectedPlace();
        checkSaveWarning();
    });
    auto* addPlaceButton = new QPushButton(QStringLiteral("Добавить место"), this);
    auto* removePlaceButton = new QPushButton(QStringLiteral("Убрать место"), this);
    auto* browserButton = new QPushButton(QStringLiteral("Проводник"), this);
    auto* refreshButton = new QPushButton(QStringLiteral("Обновить"), this);
    refreshButton->setToolTip(QStringLiteral("Получить список файлов из выбранного места"));
    connect(addPlaceButton, &QPushButton::clicked, this, &CsvFileManagerPane::addPlace);
    connect(removePlaceButton, &QPushButton::clicked, this, &CsvFileManagerPane::removePlaces);
    connect(browserButton, &QPushButton::clicked, this, &CsvFileManagerPane::showPlaceInFileBrowser);
    connect(refreshButton, &QPushButton::clicked, this, [this] {
        listSelectedPlace();
        checkSaveWarning();
    });

    files_ = new QTreeWidget(this);
    files_->setColumnCount(4);
    files_->setHeaderLabels({QStringLiteral("№"), QStringLiteral("Имя файла"),
                             QStringLiteral("Дата изменения"), QStringLiteral("Размер")});
    files_->setRootIsDecorated(false);
    files_->setUniformRowHeights(true);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    files_->setStyleSheet(QStringLiteral("QTreeWidget::item:selected { background: rgb(192,220,192); }"));
    files_->header()->setSectionsClickable(true);
    // Otherwise the size column, being the last, would take the spare width that is meant for the
    // name column.
    files_->header()->setStretchLastSection(false);
    // The date and size columns are as wide as their longest text in this font and locale (a sample, not
    // a measure of every row); the name takes the rest of the width.
    const QFontMetrics metrics(files_->font());
    const int padding = 2 * files_->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
    // Two digits in the day, month, hour and minute make this date about as long as a short date
    // gets.
    const QString longestDate =
        QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
    // A column must fit both its sample and its title, so the wider of the two counts, plus the
    // padding.
    const auto widthOf = [&](const QString& sample, int column) {
        return std::max(metrics.horizontalAdvance(sample),
                        metrics.horizontalAdvance(files_->headerItem()->text(column))) +
               padding;
    };
    files_->setColumnWidth(0, widthOf(QStringLiteral("9999"), 0));
    files_->setColumnWidth(2, widthOf(longestDate, 2));
    files_->setColumnWidth(3, widthOf(QStringLiteral("99999999"), 3));
    files_->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The filter sees the keys before the tree does, which lets Space and Copy get their own
    // meaning in eventFilter.
    files_->installEventFilter(this);
    connect(files_->header(), &QHeaderView::sectionClicked, this, &CsvFileManagerPane::headerClicked);
    // loadSelectedFiles works on the whole selection. Reducing it to the clicked row makes a
    // double click load that one file, even if others were selected with it.
    connect(files_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        files_->clearSelection();
        item->setSelected(true);
        loadSelectedFiles();
    });

    searchEdit_ = new QLineEdit(this);
    searchEdit_->installEventFilter(this);
    connect(searchEdit_, &QLineEdit::textChanged, this, &CsvFileManagerPane::search);
    saveNameEdit_ = new QLineEdit(this);
    saveNameEdit_->installEventFilter(this);
    // Typing a save name also searches for it, because the new text in searchEdit_ triggers its
    // own textChanged. The focus test limits this to the user's typing: a name set by setSaveName
    // while the focus is elsewhere leaves the search and the file selection alone.
    connect(saveNameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (window_.isVisible() && saveNameEdit_->hasFocus())
            searchEdit_->setText(text);
        checkSaveWarning();
    });
    warningStrip_ = new QFrame(this);
    warningStrip_->setFixedWidth(3);
    paintStrip(warningStrip_, kMoneyGreen);

    auto* loadButton = new QPushButton(QStringLiteral("Загрузить файл(ы)"), this);
    loadButton->setToolTip(kLoadHint);
    auto* markButton = new QPushButton(QStringLiteral("Маркировка"), this);
    markButton->setToolTip(kMarkHint);
    auto* saveAsButton = new QPushButton(QStringLiteral("Сохранить как"), this);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить"), this);
    saveButton_->setToolTip(QStringLiteral("Сохранить открытую таблицу с указанным именем"));
    connect(loadButton, &QPushButton::clicked, this, &CsvFileManagerPane::loadSelectedFiles);
    connect(markButton, &QPushButton::clicked, this, &CsvFileManagerPane::toggleSelectedMarks);
    connect(saveAsButton, &QPushButton::clicked, this, &CsvFileManagerPane::saveAs);
    connect(saveButton_, &QPushButton::clicked, this, &CsvFileManagerPane::saveUnderTypedName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(places_);
    auto* placeButtons = new QHBoxLayout;
    for (QPushButton* b : {addPlaceButton, removePlaceButton, browserButton, refreshButton})
        placeButtons->addWidget(b);
    layout->addLayout(placeButtons);
    layout->addWidget(files_, 1);
    layout->addWidget(searchEdit_);
    auto* saveRow = new QHBoxLayout;
    saveRow->setSpacing(0);
    saveRow->addWidget(warningStrip_);
    saveRow->addWidget(saveNameEdit_, 1);
    layout->addLayout(saveRow);
    auto* fileButtons = new QHBoxLayout;
    for (QPushButton* b : {loadButton, markButton, saveAsButton, saveButton_})
        fileButtons->addWidget(b);
    layout->addLayout(fileButtons);
}

// selectedPlace is -1 when no place is current, and setSettings accepts that value.
CsvFileManagerPaneSettings CsvFileManagerPane::settings() const {
    CsvFileManagerPaneSettings s;
    for (int i = 0; i < places_->count(); ++i)
        s.places.append(places_->item(i)->text());
    s.selectedPlace = places_->currentRow();
    s.order = order_;
    return s;
}

// A row outside the list is skipped: with two places only 0 and 1 select one, while -1 or 2 leaves
// none chosen. Nothing is listed here; the place and the order take effect at the next listing.
void CsvFileManagerPane::setSettings(const CsvFileManagerPaneSettings& settings) {
    places_->clear();
    for (const QString& place : settings.places)
        places_->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), place));
    if (settings.selectedPlace >= 0 && settings.selectedPlace < places_->count())
        places_->setCurrentRow(settings.selectedPlace);
    order_ = settings.order;
}

// Does nothing while the window is hidden, so restoring settings does not read folders for a
// window nobody sees. A place can be current without being selected, hence the two tests on the
// item.
void CsvFileManagerPane::listSelectedPlace() {
    QListWidgetItem* item = places_->currentItem();
    if (!window_.isVisible() || !item || !item->isSelected())
        return;
    listFolder(item->text());
}

// The marks must be applied before the rows are built, because fillFileList takes colour and icon
// from the entries. currentDir_ is set here and nowhere else; saving and sorting use it even after
// another place is selected.
void CsvFileManagerPane::listFolder(const QString& folder) {
    currentDir_ = folder;
    entries_ = loadCSVSFromDirectory(folder, order_);
    window_.marks().applyMarks(entries_);
    fillFileList();
}

// Updates only the marks of the entries already held, without listing the folder again, so the
// order and the row numbers stay the same.
void CsvFileManagerPane::reloadMarks() {
    window_.marks().applyMarks(entries_);
    fillFileList();
}

void CsvFileManagerPane::fillFileList() {
    // Keeps the selection by name over a repaint of the marks.
    QStringList selected;
    for (QTreeWidgetItem* item : files_->selectedItems())
        selected.append(item->text(1));
    files_->clear();
    const QIcon markIcon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    QList<QTreeWidgetItem*> items;
    items.reserve(entries_.size());
    const QLocale locale;
    // Row i must stay entry i, since selectedPaths and search go from one to the other by index.
    // Skipping or sorting items only in the tree would pair names with the wrong paths. The number
    // shown is i + 1.
    for (int i = 0; i < entries_.size(); ++i) {
        const CsvFileEntry& e = entries_.at(i);
        auto* item = new QTreeWidgetItem({QString::number(i + 1), e.name,
                                          locale.toString(e.modified, QLocale::ShortFormat),
                                          QString::number(e.kilobytes())});
        item->setForeground(0, QColor(128, 128, 128));
        const QColor colour = e.marked ? kMarkedColour : QColor(Qt::black);
        item->setForeground(1, colour);
        item->setForeground(3, colour);
        if (e.marked)
            item->setIcon(1, markIcon);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // The selection is restored after the items are in the tree, because an item outside a tree
    // cannot be selected. A name that is no longer listed simply drops out of the selection.
    files_->addTopLevelItems(items);
    for (QTreeWidgetItem* item : items)
        if (selected.contains(item->text(1)))
            item->setSelected(true);
}

// Walks the rows from top to bottom, so the paths come in list order and not in the order of the
// clicks. The test against entries_.size() keeps at() within its range.
QStringList CsvFileManagerPane::selectedPaths() const {
    QStringList paths;
    for (int i = 0; i < files_->topLevelItemCount(); ++i)
        if (files_->topLevelItem(i)->isSelected() && i < entries_.size())
            paths.append(entries_.at(i).path);
    return paths;
}

// The inner block ends the life of the folder guard right after the dialog, before the new place
// is listed. A cancelled dialog gives an empty folder and adds nothing.
void CsvFileManagerPane::addPlace() {
    QString folder;
    {
        app::KeepCurrentFolder keep;
        folder = window_.chooseFolder ? window_.chooseFolder() : QString();
    }
    if (!folder.isEmpty()) {
        places_->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), folder));
        // listSelectedPlace reads the current item, so the new place has to be made current first.
        places_->setCurrentRow(places_->count() - 1);
        listSelectedPlace();
    }
    checkSaveWarning();
}

// Any answer but Yes keeps the places. Removing a place does not touch currentDir_ or the file
// rows, so the folder listed last stays in use for saving and sorting.
void CsvFileManagerPane::removePlaces() {
    if (window_.mainWindow().notifier().show(kConfirmRemovePlaceMessage, app::MessageKind::Confirmation,
                                             app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    qDeleteAll(places_->selectedItems());
}

// Opens the selected place, which may differ from the folder listed last. The error message
// appears if openFolder is unset or returns false; the opener set by the window constructor always
// returns true.
void CsvFileManagerPane::showPlaceInFileBrowser() {
    QListWidgetItem* item = places_->currentItem();
    if (!item || !item->isSelected()) {
        window_.mainWindow().notifier().show(kSelectFolderFirstMessage, app::MessageKind::Information);
        return;
    }
    const QString folder = item->text().trimmed();
    if (folder.isEmpty())
        return;
    if (!window_.openFolder || !window_.openFolder(folder))
        window_.mainWindow().notifier().show(app::kFileBrowserErrorMessage, app::MessageKind::Error);
}

// Column 0 holds the row number and is no sort key. Without a listed folder the new order is still
// kept and applies to the next listing.
void CsvFileManagerPane::headerClicked(int section) {
    if (section == 0)
        return;
    order_ = orderAfterHeaderClick(order_, section);
    if (!currentDir_.isEmpty())
        listFolder(currentDir_);
}

// The busy flag lives in the window, so a load in one pane also blocks loading and saving by name
// in the other. It is set only after the empty selection has been ruled out, so neither early
// return leaves it on.
void CsvFileManagerPane::loadSelectedFiles() {
    if (window_.t_F50_AnOperationIsGoing)
        return;
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    window_.t_F50_AnOperationIsGoing = true;
    app::ui::MainWindow& main = window_.mainWindow();
    app::openTableFiles(main.workspace(), paths, main.fileCommands().options().load, main.progressWindow(),
                        main.notifier());
    // Loading can change the active tab, so the proposed save names are taken from it again.
    window_.MakePasteF50FN();
    window_.t_F50_AnOperationIsGoing = false;
}

void CsvFileManagerPane::toggleSelectedMarks() {
    window_.marks().toggleMarks(selectedPaths());
    reloadMarks();
}

// Takes the file names from column 1, not the full paths, and joins them with CRLF so that each
// pastes as its own line.
void CsvFileManagerPane::copySelectedNames() {
    QStringList names;
    for (int i = 0; i < files_->topLevelItemCount(); ++i)
        if (files_->topLevelItem(i)->isSelected())
            names.append(files_->topLevelItem(i)->text(1));
    QApplication::clipboard()->setText(names.join(QStringLiteral("\r\n")));
}

// Turns the hits into the selection of the list, so a load or a marking after it acts on the files
// found. The names are collected in entry order, which makes each returned index a tree row. The
// view goes to the first hit, or to the top when there is none.
void CsvFileManagerPane::search(const QString& text) {
    QStringList names;
    for (const CsvFileEntry& e : entries_)
        names.append(e.name);
    const QList<int> found = searchFileNames(names, text);
    files_->clearSelection();
    for (int i : found)
        files_->topLevelItem(i)->setSelected(true);
    if (!found.isEmpty())
        files_->scrollToItem(files_->topLevelItem(found.first()));
    else if (files_->topLevelItemCount() > 0)
        files_->scrollToTop();
    window_.statusBar()->showMessage(QStringLiteral("Найдено: ") + QString::number(found.size()));
}

// The switch is off while the window is being opened or closed, so the strip is not repainted
// against lists that are still being filled. The strip is red while saveNameTaken returns true for
// the typed text and the listed names, and green otherwise.
void CsvFileManagerPane::checkSaveWarning() {
    if (!window_.canCheckColorPanels())
        return;
    QStringList names;
    for (const CsvFileEntry& e : entries_)
        names.append(e.name);
    saveWarning_ = saveNameTaken(saveNameEdit_->text(), names);
    paintStrip(warningStrip_, saveWarning_ ? QColor(Qt::red) : kMoneyGreen);
}

// setText emits textChanged only if the text differs. The explicit check covers the case where the
// name stays the same but the listed files have changed.
void CsvFileManagerPane::setSaveName(const QString& name) {
    saveNameEdit_->setText(name);
    checkSaveWarning();
}

void CsvFileManagerPane::saveAs() {
    app::ui::MainWindow& main = window_.mainWindow();
    app::Workspace& ws = main.workspace();
    const int slot = ws.activeIndex();
    if (!ws.isAlive(slot))
        return;
    QString proposed = app::proposedSaveFileName(ws.sheet(slot));
    if (!currentDir_.isEmpty())
        proposed = QDir(currentDir_).filePath(proposed);
    QString path;
    {
        app::KeepCurrentFolder keep;
        path = main.fileCommands().chooseFileToSave(proposed);
    }
    if (path.isEmpty())
        return;
    app::saveTableAs(ws, slot, path, main.fileCommands().options().save, main.progressWindow(),
                     main.notifier());
    // The tab may have a new path now, so both panes get its name. The folder is then listed again
    // whatever the save returned, so the rows and the warning follow the disk; listFolder itself
    // does not check the warning.
    window_.MakePasteF50FN();
    if (!currentDir_.isEmpty())
        listFolder(currentDir_);
}

// Saves the active table under the typed name in the listed folder. The checks run from cheap to
// costly: a name and a live table, a listed folder, the refusal for the path, and last the
// question about overwriting.
void CsvFileManagerPane::saveUnderTypedName() {
    if (window_.t_F50_AnOperationIsGoing)
        return;
    window_.t_F50_AnOperationIsGoing = true;
    saveButton_->setEnabled(false);
    app::ui::MainWindow& main = window_.mainWindow();
    app::Workspace& ws = main.workspace();
    const QString typed = saveNameEdit_->text().trimmed();
    const int slot = ws.activeIndex();
    // Every return after this point must go through done(). A plain return would leave the button
    // disabled and the busy flag set, and both panes would then ignore loading and saving by name.
    auto done = [&] {
        saveButton_->setEnabled(true);
        window_.t_F50_AnOperationIsGoing = false;
    };
    if (typed.isEmpty() || !ws.isAlive(slot))
        return done();
    if (currentDir_.isEmpty()) {
        // Without a listed folder the name would land in the current folder of the process.
        main.notifier().show(kSelectFolderFirstMessage, app::MessageKind::Information);
        return done();
    }
    const QString path = typedSavePath(currentDir_, typed);
    if (const QString refusal = typedSaveRefusal(path); !refusal.isEmpty()) {
        main.notifier().show(refusal, app::MessageKind::Error);
        return done();
    }
    // Asks the disk and not entries_, so a file that appeared since the last listing is noticed as
    // well. The question comes only for a path that was not refused, and any answer but Yes ends
    // without saving.
    if (QFileInfo::exists(path) &&
        main.notifier().show(confirmOverwriteMessage(path), app::MessageKind::Confirmation,
                             app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return done();
    const bool saved = app::saveTableAs(ws, slot, path, main.fileCommands().options().save,
                                        main.progressWindow(), main.notifier());
    // The new listing comes first, because MakePasteF50FN checks the warning and that check reads
    // entries_. It runs after a failed save too.
    listFolder(currentDir_);
    window_.MakePasteF50FN();
    // MakePasteF50FN has just given both panes the name of the active tab. The other pane then
    // gets the text as it was typed, so the same name is ready for a save into its folder.
    window_.otherPane(this)->setSaveName(typed);
    if (saved)
        window_.statusBar()->showMessage(savedMessage(path));
    done();
}

// Gives the fields and the list their keys without subclassing them. Returning true stops the key
// from reaching the widget; the focus branches fall through to the base class, since the widgets
// still need the event to show their focus.
bool CsvFileManagerPane::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == searchEdit_) {
        // Entering the field repeats the search even though its text is unchanged, because the
        // folder or the selection may have changed since.
        search(searchEdit_->text());
    } else if (event->type() == QEvent::FocusIn && watched == saveNameEdit_) {
        // Copying the name starts a search through textChanged, but only if the text differs from
        // the one already there.
        if (window_.isVisible())
            searchEdit_->setText(saveNameEdit_->text());
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main key as Key_Return and the one on the number pad as Key_Enter.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == searchEdit_ && enter) {
            search(searchEdit_->text());
            return true;
        }
        if (watched == saveNameEdit_ && enter) {
            saveUnderTypedName();
            return true;
        }
        if (watched == files_ && key->key() == Qt::Key_Space) {
            toggleSelectedMarks();
            return true;
        }
        if (watched == files_ && key->matches(QKeySequence::Copy)) {
            copySelectedNames();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The marks are held by reference and belong to the caller, so they must outlive the window. Both
// panes use this one object.
CsvFileManagerWindow::CsvFileManagerWindow(app::ui::MainWindow& mainWindow, CheckedCsvFiles& marks,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), marks_(marks) {
    setWindowTitle(QStringLiteral("CSV File Manager"));
    setObjectName(QStringLiteral("csvFileManagerWindow"));
    left_ = new CsvFileManagerPane(*this);
    right_ = new CsvFileManagerPane(*this);
    status_ = new QStatusBar(this);
    auto* resetButton = new QPushButton(QStringLiteral("Сброс маркировки"), this);
    connect(resetButton, &QPushButton::clicked, this, &CsvFileManagerWindow::resetMarks);
    auto* help = new QPushButton(QStringLiteral("Справка"), this);
    connect(help, &QPushButton::clicked, this, &CsvFileManagerWindow::helpRequested);

    auto* panes = new QHBoxLayout;
    panes->setSpacing(0);
    panes->addWidget(left_);
    panes->addWidget(right_);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(resetButton);
    bottom->addStretch(1);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(bottom);
    layout->addWidget(status_);

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);

    // Both folder actions are replaceable members. The panes test them before each call, so an
    // empty one counts as a cancelled choice or a failed opening.
    chooseFolder = [this] {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("Select a directory"));
    };
    // Through the program's one opener, which says its own failures.
    openFolder = [this](const QString& folder) {
        mainWindow_.openInDesktop(QUrl::fromLocalFile(folder));
        return true;
    };
    resize(1000, 600);
}

CsvFileManagerSettings CsvFileManagerWindow::settings() const {
    return {left_->settings(), right_->settings()};
}

void CsvFileManagerWindow::setSettings(const CsvFileManagerSettings& settings) {
    left_->setSettings(settings.left);
    right_->setSettings(settings.right);
}

// Without an active sheet the path is empty, and saveNameForTab decides what to show for it. Both
// panes get the same name, and each checks it against its own folder.
void CsvFileManagerWindow::MakePasteF50FN() {
    const app::Sheet* sheet = mainWindow_.workspace().activeSheet();
    const QString name = saveNameForTab(sheet ? sheet->path() : QString());
    left_->setSaveName(name);
    right_->setSaveName(name);
}

// The marks are cleared before the panes are listed again, because listFolder applies them to the
// new entries. A pane that has not listed a folder yet is left alone, as there is nothing to
// repaint.
void CsvFileManagerWindow::resetMarks() {
    if (mainWindow_.notifier().show(kConfirmResetMarksMessage, app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    marks_.clear();
    for (CsvFileManagerPane* pane : {left_, right_})
        if (!pane->listedFolder().isEmpty())
            pane->listFolder(pane->listedFolder());
}

// By now Qt counts the window as visible, which listSelectedPlace needs. Only a pane without a
// listed folder reads its place, so reopening the window keeps the earlier lists. The warning is
// switched on after both panes are filled, and MakePasteF50FN then checks each of them once its
// name is set.
void CsvFileManagerWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    canCheckColorPanels_ = false;
    for (CsvFileManagerPane* pane : {left_, right_})
        if (pane->listedFolder().isEmpty())
            pane->listSelectedPlace();
    canCheckColorPanels_ = true;
    MakePasteF50FN();
}

// Later calls that set a save name do not repaint the strips of a closed window; the next
// showEvent switches the check on again.
void CsvFileManagerWindow::closeEvent(QCloseEvent* event) {
    canCheckColorPanels_ = false;
    QWidget::closeEvent(event);
}

void CsvFileManagerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of 1001 gives 500 and a width of 1003 gives 502, in the default rounding mode. Only
    // the left pane is fixed, and the right one takes what the layout leaves.
    left_->setFixedWidth(int(std::lrint(width() / 2.0))); // ties to even
    right_->setMinimumWidth(0);
}

} // namespace gridora::files::ui
