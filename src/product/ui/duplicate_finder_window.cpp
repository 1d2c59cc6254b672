/*
 * Lets the user load titles from a tab, look through the similar titles of each one and record
 * which are duplicates. getData() has finder_ read the titles and then fills the lists; choosing a
 * title copies its candidates into candidates_, and choosing a candidate compares the two texts.
 * List rows and data are tied by position, so row i of titleList_ is title i of finder_ and row i
 * of candidateList_ is candidates_[i]. The window passes itself to the finder's long calls for
 * progress, and running_ blocks other actions until they return.
 */
#include "product/ui/duplicate_finder_window.h"

#include "app/notifier.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/ui/tool_windows.h"
#include "app/workspace.h"
#include "product/ui/duplicate_keep_list_window.h"
#include "product/ui/shared_words_view.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace gridora::product::ui {

namespace {

const QString kNotFound = QStringLiteral("Элемент не найден!");

// The range is set before the value because a spin box clamps to the range it has at that time:
// with Qt's initial 0..99, a value of 150 set first would be cut to 99.
QSpinBox* spinBox(const QString& name, const QString& hint, int min, int max, int value) {
    auto* spin = new QSpinBox;
    spin->setObjectName(name);
    spin->setRange(min, max);
    spin->setValue(value);
    spin->setToolTip(hint);
    return spin;
}

// Without auto-default, Enter in a spin box does not press one of these buttons.
QPushButton* Button(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// The background of a title or candidate of a match code; none for code 0.
QBrush codeBrush(int code, bool done) {
    // Done wins over the code: a title with code 1 turns from red to green once it is marked done.
    if (done)
        return QColor(0, 255, 0);
    switch (code) {
    case 1:
        return QColor(255, 0, 0);
    case 2:
        return QColor(255, 128, 128);
    case 3:
        return QColor(255, 128, 0);
    case 4:
        return QColor(128, 128, 0);
    case 5:
        return QColor(166, 202, 240);
    case 6:
        return QColor(192, 220, 192);
    case kDuplicateMarkCode:
        return QColor(192, 192, 192);
    // An empty brush removes a colour set earlier, so repainting also works for a title whose code
    // went back to 0.
    default:
        return {};
    }
}

} // namespace

DuplicateFinderWindow::DuplicateFinderWindow(app::ui::MainWindow& mainWindow)
    : QDialog(&mainWindow, Qt::Tool), mainWindow_(mainWindow) {
    setWindowTitle(QStringLiteral("DaDadi"));
    setModal(false);
    const DuplicateFinderSettings defaults;

    titleColumnSpin_ = spinBox(QStringLiteral("titleColumnSpin"), QStringLiteral("Столбец таблицы"), 1,
                               kDuplicateTitleColumnMax, defaults.titleColumn);
    headerRowsSpin_ = spinBox(QStringLiteral("headerRowsSpin"), QStringLiteral("Строк шапки таблицы"), 0,
                              kDuplicateHeaderRowsMax, defaults.headerRows);
    latinOnlyCheck_ = new QCheckBox(QStringLiteral("Только слова из латиницы и цифр"));
    latinOnlyCheck_->setObjectName(QStringLiteral("latinOnlyCheck"));
    markColumnSpin_ =
        spinBox(QStringLiteral("markColumnSpin"), QString(), 1, kDuplicateMarkColumnMax, defaults.markColumn);
    getDataButton_ = Button(QStringLiteral("getDataButton"), QStringLiteral("Получить данные"));
    rematchButton_ = Button(QStringLiteral("rematchButton"), QStringLiteral("Перекрасить"));
    // There is nothing to match before titles are loaded; setRunning(false) enables the button
    // once the finder has some.
    rematchButton_->setEnabled(false);
    stopButton_ = Button(QStringLiteral("stopButton"), QStringLiteral("Остановить"));
    stopButton_->setEnabled(false);
    markButton_ = Button(QStringLiteral("markButton"), QStringLiteral("Отметить дубли"));
    helpButton_ = Button(QStringLiteral("helpButton"), QStringLiteral("Справка"));
    // The label needs a link target to emit linkActivated; the "#" itself is not used, as the
    // handler just shows the keep list window.
    auto* setupLink = new QLabel(QStringLiteral("<a href=\"#\">Настроить</a>"));
    setupLink->setObjectName(QStringLiteral("setupLink"));
    gauge_ = new QProgressBar;
    gauge_->setObjectName(QStringLiteral("gauge"));
    gauge_->setRange(0, 100);
    gauge_->setValue(0);

    titleList_ = new QListWidget;
    titleList_->setObjectName(QStringLiteral("titleList"));
    candidateList_ = new QListWidget;
    candidateList_->setObjectName(QStringLiteral("candidateList"));
    // Several candidates can be selected and recorded with one key press.
    candidateList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    groupList_ = new QListWidget;
    groupList_->setObjectName(QStringLiteral("groupList"));
    firstTitleLabel_ = new QLabel(QStringLiteral("Выражение 1"));
    secondTitleLabel_ = new QLabel(QStringLiteral("Выражение 2"));
    wordsView_ = new SharedWordsView;
    // settings() and setSettings() read and write this window too, so it must exist from the start
    // even if it is never shown.
    keepListWindow_ = new DuplicateKeepListWindow(this);
    app::ui::adoptToolWindow(*this, *keepListWindow_);
    keepListWindow_->setKeepLists(defaults.keepListedColours, defaults.keepListedWords,
                                  defaults.keepColoursText, defaults.keepWordsText);

    auto* controls = new QGridLayout;
    controls->addWidget(titleColumnSpin_, 0, 0);
    controls->addWidget(headerRowsSpin_, 0, 1);
    controls->addWidget(getDataButton_, 0, 2);
    controls->addWidget(rematchButton_, 0, 3);
    controls->addWidget(stopButton_, 0, 4);
    controls->addWidget(latinOnlyCheck_, 1, 0, 1, 2);
    controls->addWidget(setupLink, 1, 2);
    controls->addWidget(markColumnSpin_, 1, 3);
    controls->addWidget(markButton_, 1, 4);
    controls->addWidget(helpButton_, 0, 5);
    controls->setColumnStretch(6, 1);

    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(candidateList_, 3);
    rightLayout->addWidget(groupList_, 1);
    auto* halves = new QSplitter(Qt::Horizontal);
    halves->addWidget(titleList_);
    halves->addWidget(right);
    halves->setStretchFactor(0, 1);
    halves->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(gauge_);
    layout->addWidget(halves, 1);
    layout->addWidget(firstTitleLabel_);
    layout->addWidget(secondTitleLabel_);
    layout->addWidget(wordsView_);
    resize(900, 600);

    connect(getDataButton_, &QPushButton::clicked, this, &DuplicateFinderWindow::getData);
    connect(rematchButton_, &QPushButton::clicked, this, &DuplicateFinderWindow::rematch);
    connect(stopButton_, &QPushButton::clicked, this, &DuplicateFinderWindow::stop);
    connect(markButton_, &QPushButton::clicked, this, &DuplicateFinderWindow::markDuplicates);
    connect(helpButton_, &QPushButton::clicked, this, &DuplicateFinderWindow::helpRequested);
    connect(setupLink, &QLabel::linkActivated, this, [this] { app::ui::showToolWindow(*keepListWindow_); });
    connect(titleList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list loses its current item. While a run is going on, the finder
        // must not be asked for candidates.
        if (row >= 0 && !running_)
            selectTitle(row);
    });
    connect(candidateList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            showCandidate(row);
    });
    connect(titleList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int index = titleList_->row(item);
        // finder_ and the list are separate, so the row is checked against the finder before it is
        // used as a title index.
        if (index >= 0 && index < finder_.titleCount())
            selectGridRow(finder_.title(index).row);
    });
    connect(candidateList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        const int index = candidateList_->row(item);
        if (index >= 0 && index < candidates_.size())
            selectGridRow(candidates_[index].row);
    });
    // The lists handle keys themselves, so eventFilter() has to see them first.
    titleList_->installEventFilter(this);
    candidateList_->installEventFilter(this);
}

DuplicateFinderSettings DuplicateFinderWindow::settings() const {
    DuplicateFinderSettings s;
    s.titleColumn = titleColumnSpin_->value();
    s.headerRows = headerRowsSpin_->value();
    s.latinOnly = latinOnlyCheck_->isChecked();
    s.markColumn = markColumnSpin_->value();
    s.keepListedColours = keepListWindow_->keepColours();
    s.keepListedWords = keepListWindow_->keepWords();
    s.keepColoursText = keepListWindow_->coloursText();
    s.keepWordsText = keepListWindow_->wordsText();
    return s;
}

void DuplicateFinderWindow::setSettings(const DuplicateFinderSettings& s) {
    titleColumnSpin_->setValue(s.titleColumn);
    headerRowsSpin_->setValue(s.headerRows);
    latinOnlyCheck_->setChecked(s.latinOnly);
    markColumnSpin_->setValue(s.markColumn);
    keepListWindow_->setKeepLists(s.keepListedColours, s.keepListedWords, s.keepColoursText, s.keepWordsText);
}

// Clears the flag set by stop(), so that an earlier request does not carry over into the next run.
void DuplicateFinderWindow::start() {
    stopRequested_ = false;
}

// Handling events here lets the gauge repaint and a click on the stop button arrive while the
// finder is working. Other clicks could arrive too, which is why setRunning() disables controls
// and the actions test running_.
void DuplicateFinderWindow::setPercent(int percent) {
    gauge_->setValue(percent);
    QCoreApplication::processEvents();
}

void DuplicateFinderWindow::setRunning(bool running) {
    running_ = running;
    getDataButton_->setEnabled(!running);
    // Reads the title count at the time of the call, so setRunning(false) has to come after the
    // finder has its new titles.
    rematchButton_->setEnabled(!running && finder_.titleCount() > 0);
    stopButton_->setEnabled(running);
    markButton_->setEnabled(!running);
    // The lists change the finder's state, which the matching threads read.
    titleList_->setEnabled(!running);
    candidateList_->setEnabled(!running);
}

// Does nothing during a run or without an active sheet. When the finder reports failure, the lists
// stay as they were.
void DuplicateFinderWindow::getData() {
    if (running_)
        return;
    app::Workspace& workspace = mainWindow_.workspace();
    if (!workspace.activeSheet())
        return;
    setRunning(true);
    gauge_->setValue(0);
    const bool started =
        finder_.getData(workspace, workspace.activeIndex(), settings(), mainWindow_.notifier(), *this);
    if (started) {
        // The old selection and candidates belong to the previous titles; a kept index could point
        // to a different title or past the end.
        selectedIndex_ = -1;
        candidates_.clear();
        candidateList_->clear();
        fillTitleList();
        listGroups();
    }
    // Reached on success and failure alike; otherwise the controls would stay disabled.
    setRunning(false);
}

void DuplicateFinderWindow::rematch() {
    if (running_)
        return;
    match();
}

// Runs the matching over the titles already loaded, without reading the tab again. The title rows
// stay and only their colours are set anew. Callers have to check running_ first, as rematch()
// does.
void DuplicateFinderWindow::match() {
    setRunning(true);
    finder_.ColorizeListBox1(*this);
    paintTitles();
    setRunning(false);
}

// Only sets a flag and does not wait. The running call still has to return by itself, after which
// setRunning(false) restores the buttons.
void DuplicateFinderWindow::stop() {
    stopRequested_ = true;
    stopButton_->setEnabled(false);
}

void DuplicateFinderWindow::markDuplicates() {
    if (running_)
        return;
    // The column is taken from the spin box now, so it can still be changed after the titles were
    // loaded.
    markDuplicatesInTab(mainWindow_.workspace(), finder_, markColumnSpin_->value(), mainWindow_.notifier());
}

void DuplicateFinderWindow::fillTitleList() {
    // Keeps currentRowChanged from calling selectTitle() while the list is being rebuilt.
    const QSignalBlocker block(titleList_);
    titleList_->clear();
    for (const DuplicateTitle& t : finder_.titles())
        titleList_->addItem(t.text);
    paintTitles();
}

void DuplicateFinderWindow::paintTitles() {
    // Both counts limit the loop, because the finder may hold a different number of titles than
    // the list shows.
    for (int i = 0; i < finder_.titleCount() && i < titleList_->count(); ++i) {
        const DuplicateTitle& t = finder_.title(i);
        titleList_->item(i)->setBackground(codeBrush(t.code, t.done));
    }
}

void DuplicateFinderWindow::listGroups() {
    groupList_->clear();
    groupList_->addItems(finder_.ListDupsData());
}

// Makes the title current and rebuilds candidates_ and its list together, in the same order, since
// other methods use the list row as an index into candidates_.
void DuplicateFinderWindow::selectTitle(int index) {
    if (index < 0 || index >= finder_.titleCount())
        return;
    selectedIndex_ = index;
    candidates_ = finder_.candidates(index);
    // With signals blocked, showCandidate() does not run here, and the labels keep the last pair
    // until a candidate becomes current.
    const QSignalBlocker block(candidateList_);
    candidateList_->clear();
    for (const DuplicateCandidate& c : std::as_const(candidates_)) {
        // Passing the list to the item's constructor appends the item and gives the list
        // ownership.
        auto* item = new QListWidgetItem(c.line(), candidateList_);
        item->setBackground(codeBrush(c.code, false));
    }
}

void DuplicateFinderWindow::showCandidate(int index) {
    if (selectedIndex_ < 0 || index < 0 || index >= candidates_.size())
        return;
    const QString& first = finder_.title(selectedIndex_).text;
    const QString& second = candidates_[index].title;
    firstTitleLabel_->setText(first);
    secondTitleLabel_->setText(second);
    wordsView_->showTitles(first, second);
}

// Records the selected candidates as duplicates of the chosen title, then refreshes colours,
// groups and candidates. Nothing happens without a chosen title or a selection.
void DuplicateFinderWindow::recordSelectedCandidates() {
    if (selectedIndex_ < 0)
        return;
    const int parentRow = finder_.title(selectedIndex_).row;
    QList<int> rows;
    // Grid rows are gathered before anything is recorded, because selectTitle() below replaces
    // both the list and candidates_.
    for (int i = 0; i < candidateList_->count() && i < candidates_.size(); ++i)
        if (candidateList_->item(i)->isSelected())
            rows.append(candidates_[i].row);
    if (rows.isEmpty())
        return;
    for (int row : std::as_const(rows))
        finder_.F52AddDup(row, parentRow);
    paintTitles();
    listGroups();
    // Has to be read before selectTitle(), which clears the list and with it the current row.
    const int keep = candidateList_->currentRow();
    selectTitle(selectedIndex_);
    // Stays near the old position: if row 4 was current and the new list has 3 rows, row 2 is
    // chosen, and -1 becomes 0. The count check is needed because clamp() requires an upper bound
    // not below the lower one. Signals are no longer blocked, so showCandidate() updates the
    // comparison.
    if (candidateList_->count() > 0)
        candidateList_->setCurrentRow(std::clamp(keep, 0, candidateList_->count() - 1));
}

// Jumps from a candidate to its own entry in the title list, going by its grid row; a row without
// a title there gives a message instead.
void DuplicateFinderWindow::goToCandidateTitle() {
    const int current = candidateList_->currentRow();
    if (current < 0 || current >= candidates_.size())
        return;
    const int index = finder_.indexOfRow(candidates_[current].row);
    if (index < 0) {
        mainWindow_.notifier().show(kNotFound, app::MessageKind::Information);
        return;
    }
    // If the current row changes, the signal runs selectTitle(), which replaces candidates_, so
    // the index has to be worked out before this.
    titleList_->setCurrentRow(index);
    titleList_->setFocus();
}

// Goes to the tab the titles came from, which need not be the active one, and does nothing if that
// tab is gone.
void DuplicateFinderWindow::selectGridRow(int row) {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = finder_.slot();
    if (!workspace.isAlive(slot))
        return;
    workspace.setActiveIndex(slot);
    if (app::ui::SheetPage* page = mainWindow_.pageOfSlot(slot))
        page->SelectSGRow2(row);
}

// Handles the list keys: Space toggles done, Right and Left move between the lists, Delete or
// Backspace records duplicates, and Ctrl+Left goes to the candidate's own title. Returning true
// keeps the list from also reacting to the key.
bool DuplicateFinderWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    if (watched == titleList_) {
        if (key->key() == Qt::Key_Space) {
            const int index = titleList_->currentRow();
            finder_.toggleDone(index);
            paintTitles();
            return true;
        }
        if (key->key() == Qt::Key_Right && !ctrl) {
            candidateList_->setFocus();
            return true;
        }
    } else if (watched == candidateList_) {
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            recordSelectedCandidates();
            return true;
        }
        if (key->key() == Qt::Key_Left) {
            if (ctrl)
                goToCandidateTitle();
            else
                titleList_->setFocus();
            return true;
        }
    }
    // Keys not used above, such as Up and Down or Ctrl+Right in the title list, keep their normal
    // effect.
    return QDialog::eventFilter(watched, event);
}

} // namespace gridora::product::ui
