/*
 * Builds the validation dialog and carries out its commands on the active sheet, using the text of
 * the editor on the current tab as the dictionary. A check or replacement fills a list of unknown
 * values; picking one searches the dictionary for similar lines, and picking such a line selects
 * it in the editor. Local sets live in a model shared with the tool, and the editor's text reaches
 * it only through storeEditorText, which therefore has to run before the current set changes.
 * Cloud commands take the address from its field each time and block controls while they wait.
 */
#include "product/ui/property_validation_window.h"

#include "app/notifier.h"
#include "app/ui/busy_state.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/memo_text.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

// Auto-default is switched off because a push button in a QDialog has it on, and Enter pressed in
// one of the line edits would then click a button.
QPushButton* button(const QString& name, const QString& caption, const QString& hint = {}) {
    auto* b = new QPushButton(caption);
    b->setObjectName(name);
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W> W* named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

const QString kPdbfFilter = QStringLiteral("Properties Database File (*.pdbf)");

} // namespace

// The cloud database is constructed with cloudNotifier_, so the class has to declare
// cloudNotifier_ before cloud_: members are initialised in the order of declaration, and destroyed
// in the reverse order, which removes cloud_ first.
PropertyValidationWindow::PropertyValidationWindow(app::ui::MainWindow& mainWindow, LocalPropertySets& sets,
                                                   app::FormPoster poster)
    : QDialog(&mainWindow), mainWindow_(mainWindow), sets_(sets),
      cloudNotifier_(*this, mainWindow.notifier()),
      // Every request and pause of the cloud database waits in the busy state: the window keeps painting,
      // and keys typed meanwhile reach neither this window nor the table.
      cloud_(std::make_unique<CloudPropertyDatabase>(app::ui::posterBehindBusyState(std::move(poster)),
                                                     cloudNotifier_, &app::ui::pauseBehindBusyState)) {
    setWindowTitle(QStringLiteral("Валидация свойств товаров"));
    setModal(false);

    columnSpin_ = named(new QSpinBox, QStringLiteral("columnSpin"));
    // The same limits are registered for "F60_SPIN1" in the tool; change both together, or a
    // column accepted from a project would be cut to the range of the spin box.
    columnSpin_->setRange(1, 777777777);
    columnSpin_->setValue(7);
    checkButton_ = button(QStringLiteral("checkButton"), QStringLiteral("Проверить"));
    replaceButton_ = button(QStringLiteral("replaceButton"), QStringLiteral("Заменить"));
    clearButton_ = button(QStringLiteral("clearMarksButton"), QStringLiteral("Убрать заливку"));
    helpButton_ = button(QStringLiteral("helpButton"), QStringLiteral("Справка"));

    unmatchedList_ = named(new QListWidget, QStringLiteral("unmatchedList"));
    similarFromEnd_ = named(new QListWidget, QStringLiteral("similarFromEndList"));
    similarFromStart_ = named(new QListWidget, QStringLiteral("similarFromStartList"));
    searchEdit_ = named(new QLineEdit, QStringLiteral("searchEdit"));
    searchButton_ = button(QStringLiteral("searchButton"), QStringLiteral("Поиск"));
    searchNextButton_ = button(QStringLiteral("searchNextButton"), QStringLiteral("Поиск далее"));

    // "Local": the current set's editor and the panel of the sets.
    localEditor_ = named(new QPlainTextEdit, QStringLiteral("localEditor"));
    localEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    setChooser_ = named(new QComboBox, QStringLiteral("setChooser"));
    setChooser_->setToolTip(QStringLiteral("Выбрать базу"));
    setNameEdit_ = named(new QLineEdit, QStringLiteral("setNameEdit"));
    addSetButton_ =
        button(QStringLiteral("addSetButton"), QStringLiteral("+"), QStringLiteral("Добавить новую базу"));
    removeSetButton_ = button(QStringLiteral("removeSetButton"), QStringLiteral("-"),
                              QStringLiteral("Удалить выбранную базу"));
    saveSetsButton_ = button(QStringLiteral("saveSetsButton"), QStringLiteral("Сохранить"),
                             QStringLiteral("Сохранить набор локальных баз в файл"));
    loadSetsButton_ = button(QStringLiteral("loadSetsButton"), QStringLiteral("Загрузить"),
                             QStringLiteral("Загрузить набор локальных баз из файла"));
    auto* localPage = new QWidget;
    auto* setsPanel = new QHBoxLayout;
    setsPanel->addWidget(setChooser_, 1);
    setsPanel->addWidget(setNameEdit_, 1);
    for (QPushButton* b : {addSetButton_, removeSetButton_, saveSetsButton_, loadSetsButton_})
        setsPanel->addWidget(b);
    auto* localLayout = new QVBoxLayout(localPage);
    localLayout->addWidget(localEditor_, 1);
    localLayout->addLayout(setsPanel);

    // "Database": the cloud dictionary's editor, its address and its commands.
    databaseEditor_ = named(new QPlainTextEdit, QStringLiteral("databaseEditor"));
    databaseEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    urlEdit_ = named(new QLineEdit, QStringLiteral("urlEdit"));
    urlEdit_->setPlaceholderText(QStringLiteral("URL скрипта работы с базой"));
    loadCloudButton_ = button(QStringLiteral("loadCloudButton"), QStringLiteral("Получить облачную базу"));
    deleteEntryEdit_ = named(new QLineEdit, QStringLiteral("deleteEntryEdit"));
    deleteEntryButton_ = button(QStringLiteral("deleteEntryButton"),
                                QStringLiteral("Удалить (указанную слева) запись из базы"));
    addEntryEdit_ = named(new QLineEdit, QStringLiteral("addEntryEdit"));
    addEntryButton_ = button(QStringLiteral("addEntryButton"),
                             QStringLiteral("Добавить в базу или обновить в базе эту запись"));
    uploadButton_ = button(QStringLiteral("uploadButton"), QStringLiteral("Перезаписать облачную базу"));
    uploadPanel_ = named(new QWidget, QStringLiteral("uploadPanel"));
    uploadCaption_ = named(new QLabel, QStringLiteral("uploadCaption"));
    uploadBar_ = named(new QProgressBar, QStringLiteral("uploadBar"));
    auto* uploadLayout = new QVBoxLayout(uploadPanel_);
    uploadLayout->addStretch();
    uploadLayout->addWidget(uploadCaption_);
    uploadLayout->addWidget(uploadBar_);
    uploadLayout->addStretch();
    uploadPanel_->hide();
    auto* databasePage = new QWidget;
    auto* databaseLayout = new QGridLayout(databasePage);
    databaseLayout->addWidget(databaseEditor_, 0, 0, 1, 2);
    databaseLayout->addWidget(uploadPanel_, 0, 0, 1, 2); // covers the editor while an upload runs
    databaseLayout->addWidget(urlEdit_, 1, 0);
    databaseLayout->addWidget(loadCloudButton_, 1, 1);
    databaseLayout->addWidget(deleteEntryEdit_, 2, 0);
    databaseLayout->addWidget(deleteEntryButton_, 2, 1);
    databaseLayout->addWidget(addEntryEdit_, 3, 0);
    databaseLayout->addWidget(addEntryButton_, 3, 1);
    databaseLayout->addWidget(uploadButton_, 4, 1);
    databaseLayout->setRowStretch(0, 1);

    pages_ = named(new QTabWidget, QStringLiteral("dictionaryPages"));
    pages_->addTab(localPage, QStringLiteral("Local"));
    pages_->addTab(databasePage, QStringLiteral("Database"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Столбец:")));
    top->addWidget(columnSpin_);
    top->addWidget(checkButton_);
    top->addWidget(replaceButton_);
    top->addWidget(clearButton_);
    top->addStretch();
    top->addWidget(helpButton_);
    auto* lists = new QWidget;
    auto* listsLayout = new QVBoxLayout(lists);
    listsLayout->setContentsMargins(0, 0, 0, 0);
    listsLayout->addWidget(new QLabel(QStringLiteral("Не найдены в словаре:")));
    listsLayout->addWidget(unmatchedList_, 2);
    listsLayout->addWidget(new QLabel(QStringLiteral("Похожие строки словаря:")));
    listsLayout->addWidget(similarFromEnd_, 1);
    listsLayout->addWidget(similarFromStart_, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(searchEdit_, 1);
    search->addWidget(searchButton_);
    search->addWidget(searchNextButton_);
    listsLayout->addLayout(search);
    auto* splitter = new QSplitter;
    splitter->addWidget(pages_);
    splitter->addWidget(lists);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    resize(900, 600);

    connect(checkButton_, &QPushButton::clicked, this, &PropertyValidationWindow::check);
    connect(replaceButton_, &QPushButton::clicked, this, &PropertyValidationWindow::replace);
    connect(clearButton_, &QPushButton::clicked, this, &PropertyValidationWindow::clearMarks);
    connect(helpButton_, &QPushButton::clicked, this, &PropertyValidationWindow::helpRequested);
    connect(unmatchedList_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showSimilarLines(unmatchedList_->row(item)); });
    // A double click is preceded by an ordinary click, so showSimilarLines has already filled both
    // lists for the value when this handler runs.
    connect(unmatchedList_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { goToUnmatchedRow(unmatchedList_->row(item)); });
    for (QListWidget* list : {similarFromEnd_, similarFromStart_}) {
        connect(list, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { selectDictionaryLine(item->data(Qt::UserRole).toInt()); });
    }
    // Typing restarts the search from the top of the dictionary, as the search button does; only
    // the "next" button goes on from the present selection.
    connect(searchEdit_, &QLineEdit::textChanged, this, [this] { searchDictionary(false); });
    connect(searchButton_, &QPushButton::clicked, this, [this] { searchDictionary(false); });
    connect(searchNextButton_, &QPushButton::clicked, this, [this] { searchDictionary(true); });
    // Ignores the index -1 that an emptied chooser reports and the changes made by
    // refillSetChooser. Only a choice of the user may store the editor's text and switch sets.
    connect(setChooser_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!fillingChooser_ && index >= 0)
            chooseSet(index);
    });
    // textEdited is emitted for typing but not for setText, so showSet can fill the name field
    // without renaming anything.
    connect(setNameEdit_, &QLineEdit::textEdited, this, &PropertyValidationWindow::renameSet);
    connect(addSetButton_, &QPushButton::clicked, this, &PropertyValidationWindow::addSet);
    connect(removeSetButton_, &QPushButton::clicked, this, &PropertyValidationWindow::removeSet);
    connect(saveSetsButton_, &QPushButton::clicked, this, &PropertyValidationWindow::saveSets);
    connect(loadSetsButton_, &QPushButton::clicked, this, &PropertyValidationWindow::loadSets);
    connect(loadCloudButton_, &QPushButton::clicked, this,
            &PropertyValidationWindow::loadCloudDictionaryAsked);
    connect(deleteEntryButton_, &QPushButton::clicked, this, &PropertyValidationWindow::deleteCloudEntry);
    connect(addEntryButton_, &QPushButton::clicked, this, &PropertyValidationWindow::addCloudEntry);
    connect(uploadButton_, &QPushButton::clicked, this, &PropertyValidationWindow::uploadCloudDictionary);
    // A tab set while the window is hidden, as when settings are restored, starts no request;
    // showEvent makes the same check when the window appears.
    connect(pages_, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            loadCloudWhenEmpty();
    });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // The dialog asks no question about overwriting, so the path of an existing file is returned
    // just like a new one.
    chooseFileToSave = [this] {
        return QFileDialog::getSaveFileName(this, {}, {}, kPdbfFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    chooseFileToLoad = [this] { return QFileDialog::getOpenFileName(this, {}, {}, kPdbfFilter); };
    // Has to stay after the creation of the editor, the name field and the chooser, since it fills
    // all three from the model.
    showSet(sets_.currentIndex());
}

PropertyValidationWindow::~PropertyValidationWindow() = default;

int PropertyValidationWindow::column() const {
    return columnSpin_->value();
}
// QSpinBox brings a value outside its range to the nearest limit, so 0 becomes 1.
void PropertyValidationWindow::setColumn(int column) {
    columnSpin_->setValue(column);
}
// Translates between the page index of the tab widget, 0 or 1, and the stored tab number, 1 or 2.
// In the other direction, setActiveTab opens the local page for every number except DatabaseTab.
int PropertyValidationWindow::activeTab() const {
    return pages_->currentIndex() == 1 ? DatabaseTab : LocalTab;
}
void PropertyValidationWindow::setActiveTab(int tab) {
    pages_->setCurrentIndex(tab == DatabaseTab ? 1 : 0);
}
QString PropertyValidationWindow::scriptUrl() const {
    return urlEdit_->text();
}
void PropertyValidationWindow::setScriptUrl(const QString& url) {
    urlEdit_->setText(url);
}

// Checking, searching and line selection all choose their editor here, so they follow the visible
// tab and agree on which dictionary is meant.
QPlainTextEdit* PropertyValidationWindow::editorInUse() const {
    return activeTab() == DatabaseTab ? databaseEditor_ : localEditor_;
}

QString PropertyValidationWindow::dictionaryText() const {
    return app::ui::memoText(editorInUse());
}

// Runs at each showing, so an editor left empty by a failed load gets another attempt the next
// time the window is shown.
void PropertyValidationWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadCloudWhenEmpty();
}

// The load is tied to an empty editor so that a dictionary already loaded or typed is not replaced
// without a question.
void PropertyValidationWindow::loadCloudWhenEmpty() {
    // Silent: without an address nothing is asked and nothing is said.
    if (activeTab() == DatabaseTab && databaseEditor_->document()->isEmpty())
        loadCloudDictionary(true);
}

void PropertyValidationWindow::setControlsEnabled(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             checkButton_, replaceButton_, clearButton_, searchButton_, searchNextButton_, loadCloudButton_,
             deleteEntryButton_, addEntryButton_, uploadButton_, searchEdit_, urlEdit_, deleteEntryEdit_})
        w->setEnabled(enabled);
    // Lets the disabled look be painted before the caller starts its long work. User input is left
    // in the queue, so no click can start a second command from within this call.
    if (!enabled)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PropertyValidationWindow::runCommand(PropertyCommand command) {
    app::Workspace& workspace = mainWindow_.workspace();
    // The slot is read once, before setControlsEnabled lets events run, so the whole command works
    // on the tab that was active at the start.
    const int slot = workspace.activeIndex();
    setControlsEnabled(false);
    // On the database tab the entries that the cloud has beyond the editor's text are appended
    // first. The order matters: dictionaryText() is read further down and so already contains
    // them, and a value added by someone else is not reported as unknown.
    if (activeTab() == DatabaseTab) {
        cloud_->setUrl(urlEdit_->text());
        const QStringList added = cloud_->LoadNewDatabaseEntries(app::ui::memoText(databaseEditor_));
        for (const QString& line : added)
            databaseEditor_->appendPlainText(line);
    }
    // The rows of unmatchedList_ and the elements of unmatched_ correspond by index: row 3 of the
    // list stands for unmatched_[3]. They are emptied and filled together, without sorting or
    // filtering, because the click handlers look values up by row.
    unmatchedList_->clear();
    unmatched_.clear();
    const PropertyValidationResult result =
        runPropertyValidation(workspace, slot, column(), dictionaryText(), command, mainWindow_.notifier());
    unmatched_ = result.unmatched;
    QStringList items;
    items.reserve(unmatched_.size());
    for (const UnmatchedValue& v : unmatched_)
        items.append(v.text);
    unmatchedList_->addItems(items);
    mainWindow_.RePaintCurrentSG();
    setControlsEnabled(true);
}

void PropertyValidationWindow::check() {
    runCommand(PropertyCommand::Check);
}

void PropertyValidationWindow::replace() {
    runCommand(PropertyCommand::Replace);
}

// Takes the marks off whichever tab is active now, which need not be the one last checked, and
// then repaints because the model call works on the workspace, not on the view.
void PropertyValidationWindow::clearMarks() {
    clearColourMarks(mainWindow_.workspace(), mainWindow_.workspace().activeIndex());
    mainWindow_.RePaintCurrentSG();
}

// Constructing an item with the list as parent appends it and gives the list ownership. The line
// number travels in Qt::UserRole, from where the click handler passes it to selectDictionaryLine.
void PropertyValidationWindow::fillFoundList(QListWidget* list, const QList<FoundLine>& lines) {
    list->clear();
    for (const FoundLine& line : lines) {
        auto* item = new QListWidgetItem(line.text, list);
        item->setData(Qt::UserRole, line.number);
    }
}

// Searches the dictionary twice for the same value, once for each list, with the last argument
// telling the two directions apart. The text is fetched once because it is a copy of the whole
// editor. An index outside the results does nothing.
void PropertyValidationWindow::showSimilarLines(int unmatchedItem) {
    if (unmatchedItem < 0 || unmatchedItem >= unmatched_.size())
        return;
    const QString dictionary = dictionaryText();
    fillFoundList(similarFromEnd_, F60SmartSearch(unmatched_[unmatchedItem].text, dictionary, true));
    fillFoundList(similarFromStart_, F60SmartSearch(unmatched_[unmatchedItem].text, dictionary, false));
}

void PropertyValidationWindow::goToUnmatchedRow(int unmatchedItem) {
    if (unmatchedItem < 0 || unmatchedItem >= unmatched_.size())
        return;
    const int row = unmatched_[unmatchedItem].row;
    app::ui::SheetPage* page = mainWindow_.activePage();
    // The sheet may have become shorter since the check: a value found in row 40 is not scrolled
    // to when only 30 rows are left. The search for similar lines below still runs in that case.
    if (page && row < mainWindow_.workspace().sheet(page->slot()).grid().rowCount())
        page->view()->scrollToGridPosition(row, -1);
    fillFoundList(similarFromEnd_, F60SmartSearch(unmatched_[unmatchedItem].text, dictionaryText(), true));
}

void PropertyValidationWindow::selectDictionaryLine(int lineNumber) {
    QPlainTextEdit* editor = editorInUse();
    const QTextBlock block = editor->document()->findBlockByNumber(lineNumber);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // Keeping the anchor at the start of the block selects the line without its line break, so
    // typing over it does not join it to the next line.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->centerCursor();
}

void PropertyValidationWindow::searchDictionary(bool fromSelection) {
    QPlainTextEdit* editor = editorInUse();
    const QString needle = searchEdit_->text();
    // An empty search text puts the cursor at the start and drops the selection, so that a later
    // "next" search begins at the top.
    if (needle.isEmpty()) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(0);
        editor->setTextCursor(cursor);
        return;
    }
    // Continuing from the end of the selection steps past the current match: with "red" selected
    // at 10 to 13, the next search starts at 13. Without a selection this is the cursor position.
    const qsizetype from = fromSelection ? editor->textCursor().selectionEnd() : 0;
    // The search uses toPlainText rather than the memo text because its offsets serve as cursor
    // positions below: it has exactly one character for each line break, as QTextCursor counts
    // them. When nothing is found, the selection stays where it is.
    const qsizetype at = findInDictionaryText(editor->toPlainText(), needle, from);
    if (at < 0)
        return;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(int(at));
    cursor.setPosition(int(at + needle.size()), QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// Writes into the set that the model calls current, so it has to run while the editor still shows
// that set.
void PropertyValidationWindow::storeEditorText() {
    sets_.SetValueToLocalSetArray(sets_.currentIndex(), app::ui::memoText(localEditor_));
}

// Clearing, filling and selecting each change the chooser's index. Without the flag the handler
// would take this for a choice of the user and call chooseSet, which comes back here through
// showSet.
void PropertyValidationWindow::refillSetChooser() {
    fillingChooser_ = true;
    setChooser_->clear();
    setChooser_->addItems(sets_.names());
    setChooser_->setCurrentIndex(sets_.currentIndex());
    fillingChooser_ = false;
}

// The model settles which set is shown and returns its index, which is used from then on instead
// of the requested one. The editor's previous text is overwritten without being stored; callers
// that want to keep it call storeEditorText first.
void PropertyValidationWindow::showSet(int index) {
    const int shown = sets_.ApplyLocalSetsArrayToGUI(index);
    app::ui::setMemoText(localEditor_, sets_.sets().at(shown).text);
    setNameEdit_->setText(sets_.sets().at(shown).name);
    refillSetChooser();
}

// Going from set 0 to set 2, the text is stored while the model's index is still 0. In the
// opposite order the text of set 0 would be lost, as showSet replaces it in the editor.
void PropertyValidationWindow::chooseSet(int index) {
    storeEditorText();
    showSet(index);
}

// Runs at each keystroke in the name field. Only the chooser's item is updated, with the name as
// the model holds it; the field itself is not rewritten, which leaves the typing cursor in place.
// A name the model refuses leaves the chooser alone.
void PropertyValidationWindow::renameSet(const QString& name) {
    const int index = setChooser_->currentIndex();
    if (!sets_.SetNameToLocalSetArray(index, name))
        return;
    fillingChooser_ = true;
    setChooser_->setItemText(index, sets_.sets().at(index).name);
    fillingChooser_ = false;
}

// The text of the old set is stored before the model adds a set and gives its index. In a visible
// window the new name is then selected, so that typing replaces it at once and renameSet passes it
// to the model.
void PropertyValidationWindow::addSet() {
    storeEditorText();
    showSet(sets_.ADDNewLocalSetArray());
    if (isVisible()) {
        setNameEdit_->setFocus();
        setNameEdit_->selectAll();
    }
}

void PropertyValidationWindow::removeSet() {
    if (mainWindow_.notifier().show(QStringLiteral("Подтверждаете удаление текущей базы?"),
                                    app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    // The editor's text is not stored, since it belongs to the set being deleted. Storing it after
    // the deletion would put it into whichever set has become current.
    sets_.DeleteCurrentLocalSetArray();
    showSet(sets_.currentIndex());
}

void PropertyValidationWindow::saveSets() {
    const QString path = chooseFileToSave ? chooseFileToSave() : QString();
    if (path.isEmpty())
        return;
    // Comes after the cancelled case and before the writing, so that the file also gets what was
    // typed since the last change of set.
    storeEditorText();
    QString error;
    if (!savePdbfFile(path, sets_.sets(), error))
        mainWindow_.notifier().show(error, app::MessageKind::Error);
}

void PropertyValidationWindow::loadSets() {
    const QString path = chooseFileToLoad ? chooseFileToLoad() : QString();
    if (path.isEmpty())
        return;
    if (mainWindow_.notifier().show(QStringLiteral("Подтверждаете замену текущего набора баз новыми?"),
                                    app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    // The file is read into a separate list, so a failed load leaves the present sets and the
    // editor untouched. On success the editor's text is not stored, because it belongs to the sets
    // being replaced.
    QList<LocalPropertySet> loaded;
    QString error;
    if (!loadPdbfFile(path, loaded, error)) {
        mainWindow_.notifier().show(error, app::MessageKind::Error);
        return;
    }
    sets_.replaceSets(std::move(loaded));
    showSet(0);
}

bool PropertyValidationWindow::loadCloudDictionary(bool silent) {
    cloud_->setUrl(urlEdit_->text());
    // Replacing the whole text moves the scroll position, so it is remembered here and put back at
    // the end. The scroll bar limits it to its new range if the loaded dictionary is shorter.
    const int top = databaseEditor_->verticalScrollBar()->value();
    // The editor is disabled for the duration of the request, so nothing can be typed that the
    // answer would overwrite; the events processed next let this be painted before the wait.
    databaseEditor_->setEnabled(false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString data;
    const bool ok = cloud_->LoadDataBase(silent, data);
    // A failed load leaves the editor as it was: its text is the user's dictionary, not a place for errors.
    if (ok)
        app::ui::setMemoText(databaseEditor_, data);
    databaseEditor_->setEnabled(true);
    databaseEditor_->verticalScrollBar()->setValue(top);
    return ok;
}

void PropertyValidationWindow::loadCloudDictionaryAsked() {
    if (mainWindow_.notifier().show(QStringLiteral("Подтвердите загрузку данных из облачной базы (все ваши "
                                                   "несохраненные в облаке изменения будут утрачены)"),
                                    app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    setControlsEnabled(false);
    loadCloudDictionary(false);
    setControlsEnabled(true);
}

// The editor is replaced only if the cloud call hands back a reloaded dictionary. Otherwise its
// text, including changes not yet uploaded, remains. The editor is disabled separately because
// setControlsEnabled does not cover it.
void PropertyValidationWindow::deleteCloudEntry() {
    cloud_->setUrl(urlEdit_->text());
    setControlsEnabled(false);
    databaseEditor_->setEnabled(false);
    std::optional<QString> reloaded;
    cloud_->DeleteDatabaseEntry(deleteEntryEdit_->text(), false, &reloaded);
    if (reloaded)
        app::ui::setMemoText(databaseEditor_, *reloaded);
    databaseEditor_->setEnabled(true);
    setControlsEnabled(true);
}

// Follows the same path as deleteCloudEntry, with the entry taken from its own field: an empty
// `reloaded` leaves the editor's text alone.
void PropertyValidationWindow::addCloudEntry() {
    cloud_->setUrl(urlEdit_->text());
    setControlsEnabled(false);
    databaseEditor_->setEnabled(false);
    std::optional<QString> reloaded;
    cloud_->ADDDatabaseEntry(addEntryEdit_->text(), false, &reloaded);
    if (reloaded)
        app::ui::setMemoText(databaseEditor_, *reloaded);
    databaseEditor_->setEnabled(true);
    setControlsEnabled(true);
}

void PropertyValidationWindow::uploadCloudDictionary() {
    cloud_->setUrl(urlEdit_->text());
    // The text is copied before the upload starts, so the data sent does not depend on what
    // happens to the editor while progress events are processed.
    const QString newData = dictionaryText();
    bool panelShown = false;
    auto progress = [&](const UploadStep& step) {
        // The panel appears with the first reported step, so an upload that reports none does not
        // make it flash. It shares a grid cell with the editor and is raised to lie on top.
        if (!panelShown) {
            panelShown = true;
            // A range of 0 to 0 would turn the bar into an endless busy indicator, so a total of 0
            // gives the range 0 to 1.
            uploadBar_->setRange(0, std::max(1, step.total));
            uploadPanel_->show();
            uploadPanel_->raise();
            setControlsEnabled(false);
        }
        uploadBar_->setValue(step.index);
        // Additions are shown in green and updates in purple; for other steps the empty style
        // sheet brings back the default colour, which would otherwise stay from the step before.
        const char* colour = step.kind == UploadStep::Kind::Adding     ? "#008000"
                             : step.kind == UploadStep::Kind::Updating ? "#800080"
                                                                       : nullptr;
        uploadCaption_->setStyleSheet(colour ? QStringLiteral("color: %1").arg(QLatin1String(colour))
                                             : QString());
        uploadCaption_->setText(step.caption);
        // The upload runs inside one call, so the caption and the bar are repainted only because
        // events are processed at each step; user input is held back meanwhile.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    std::optional<QString> reloaded;
    cloud_->uploadDictionary(newData, progress, &reloaded);
    if (reloaded)
        app::ui::setMemoText(databaseEditor_, *reloaded);
    uploadCaption_->clear();
    uploadCaption_->setStyleSheet(QString());
    uploadPanel_->hide();
    // Runs whether or not the panel was shown; if no step disabled the controls, enabling them
    // changes nothing.
    setControlsEnabled(true);
}

} // namespace gridora::product::ui
