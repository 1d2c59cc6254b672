/*
 * Builds the parser's window by hand and keeps its widgets as the one store of the settings:
 * settings() gathers them, setSettings() spreads them out, and loading, saving, resetting and
 * starting all go through that pair. A rule cell can be edited in the grid or in the larger text
 * editor below it, and the two are kept in step by selectRuleCell(), ruleCellEdited() and
 * editorEdited(), with settingEditor_ and signal blockers stopping the echo. A run takes its
 * settings when it starts, and its signals drive the gauge and the buttons.
 */
#include "web/ui/web_content_parser_window.h"

#include "app/colour_marks.h"
#include "app/folder_handle.h"
#include "app/notifier.h"
#include "app/safe_save.h"
#include "app/ui/main_window.h"
#include "app/workspace.h"
#include "text/exception_text.h"
#include "web/web_content_run.h"
#include "web/web_log.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace gridora::web::ui {

namespace {

// A fresh rules grid: 33 rows with the header row, like the program's other grids.
constexpr int kRuleRows = 32;
constexpr int kRuleColumns = 3;
const QString kProjectFilter = QStringLiteral("GRIDORA Parser module project (*.gcdp)");

// The range goes in before the value because a spin box clamps to its current range, which is 0 to
// 99 by default. The box has no parent here; the layout it is added to gives it one.
QSpinBox* spinBox(int min, int max, int value) {
    auto* box = new QSpinBox;
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

} // namespace

// The run takes a reference to runNotifier_, so the notifier must be initialised first; the order
// of the members in the class decides this, not the order written here. The handlers are connected
// last, once the widgets they touch exist.
WebContentParserWindow::WebContentParserWindow(app::ui::MainWindow& mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), mainWindow_(mainWindow), runNotifier_(*this, mainWindow.notifier()),
      run_(new WebContentRun(mainWindow.workspace(), runNotifier_, this)) {
    setWindowTitle(QStringLiteral("Парсер WEB контента (в разработке)"));
    // Starts as the run's own default path. startRun() checks this field and copies it back into
    // the run's options, so a caller can change it between runs.
    pageHostProgram = run_->pageHostOptions.hostProgram;

    // The rules and their editor.
    auto* newProject = new QPushButton(QStringLiteral("Создать новый проект"));
    auto* loadProject = new QPushButton(QStringLiteral("Загрузить проект"));
    auto* saveProject = new QPushButton(QStringLiteral("Сохранить проект как..."));
    auto* help = new QPushButton(QStringLiteral("Справка"));
    rules_ = new QTableWidget(kRuleRows, kRuleColumns);
    rules_->setHorizontalHeaderLabels({QStringLiteral("Название"),
                                       QStringLiteral("Поиск-замена для извлечения"),
                                       QStringLiteral("Куда вставлять")});
    rules_->setColumnWidth(0, 100);
    rules_->setColumnWidth(1, 200);
    rules_->setColumnWidth(2, 100);
    // Dragging a row changes only its visual place, not its row number in the grid, which is why
    // settings() has to translate between the two.
    rules_->verticalHeader()->setSectionsMovable(true);
    editor_ = new QPlainTextEdit;
    editor_->setFont(QFont(QStringLiteral("Courier New")));
    editor_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Stays disabled until selectRuleCell() gives it a cell to write to.
    editor_->setEnabled(false);
    auto* rulesPage = new QWidget;
    auto* rulesLayout = new QVBoxLayout(rulesPage);
    auto* projectButtons = new QHBoxLayout;
    for (QPushButton* b : {newProject, loadProject, saveProject, help})
        projectButtons->addWidget(b);
    projectButtons->addStretch();
    rulesLayout->addLayout(projectButtons);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(rules_);
    split->addWidget(editor_);
    rulesLayout->addWidget(split);

    // Where the addresses come from.
    urlFromColumn_ = new QRadioButton(QStringLiteral("Использовать столбец таблицы с URL адресами"));
    urlFromColumn_->setChecked(true);
    urlColumn_ = spinBox(1, kParserUrlColumnMax, 1);
    urlTemplate_ = new QLineEdit(kCellTextPlaceholder);
    auto* sourcePage = new QWidget;
    auto* sourceLayout = new QFormLayout(sourcePage);
    sourceLayout->addRow(urlFromColumn_);
    sourceLayout->addRow(QStringLiteral("Номер столбца"), urlColumn_);
    sourceLayout->addRow(new QLabel(QStringLiteral("Шаблон ссылки ([CELLTEXT] обозначает текст ячейки)")));
    sourceLayout->addRow(urlTemplate_);

    // How pages are fetched.
    loaders_ = spinBox(1, kParserLoadersMax, 1);
    getMode_ = new QRadioButton(QStringLiteral("Обычный GET запрос с помощью Clever Internet Suite (CIS)"));
    browserMode_ = new QRadioButton(QStringLiteral("Парсинг с помощью браузера (PageHostCEF)"));
    // Radio buttons with the same parent exclude each other, so these two form one choice once
    // both sit on httpPage. The button on the source page has another parent and is not affected
    // by them.
    getMode_->setChecked(true);
    auto* httpPage = new QWidget;
    auto* httpLayout = new QFormLayout(httpPage);
    httpLayout->addRow(QStringLiteral("Количество потоков"), loaders_);
    httpLayout->addRow(getMode_);
    httpLayout->addRow(browserMode_);

    // The auxiliary browser.
    project_ = new QLineEdit;
    cddataColumn_ = spinBox(0, kParserCddataColumnMax, 0);
    cddataColumn_->setToolTip(
        QStringLiteral("Текст из этого столбца будет отправляться в PageHostCEF в переменной "
                       "[CDDATA:1] (0 - отправкапеременной отключена)"));
    allCells_ = new QCheckBox(QStringLiteral("Включить режим обработки всех ячеек в строках"));
    auto* hostPage = new QWidget;
    auto* hostLayout = new QFormLayout(hostPage);
    hostLayout->addRow(QStringLiteral("Файл проекта PageHostCEF"), project_);
    hostLayout->addRow(QStringLiteral("Столбец с [CDDATA:1]"), cddataColumn_);
    hostLayout->addRow(allCells_);

    // Marks.
    markCells_ = new QCheckBox(QStringLiteral("Подсвечивать затронутые при парсинге ячейки"));
    removeMarks_ = new QLabel(QStringLiteral("<a href=\"#\">Убрать всю подсветку</a>"));
    // The link has no real target; with this flag a click on it raises linkActivated, which is
    // connected to removeAllMarks().
    removeMarks_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    auto* extraPage = new QWidget;
    auto* extraLayout = new QVBoxLayout(extraPage);
    extraLayout->addWidget(markCells_);
    extraLayout->addWidget(removeMarks_);
    extraLayout->addStretch();

    pages_ = new QTabWidget;
    pages_->addTab(rulesPage, QStringLiteral("Парсинг и вывод данных"));
    pages_->addTab(sourcePage, QStringLiteral("Выбор источника ссылок"));
    pages_->addTab(httpPage, QStringLiteral("Настройка HTTP запросов"));
    pages_->addTab(hostPage, QStringLiteral("Настройка PageHostCEF"));
    pages_->addTab(extraPage, QStringLiteral("Дополнительные настройки"));

    gauge_ = new QProgressBar;
    gauge_->setRange(0, 100);
    gauge_->setValue(0);
    start_ = new QPushButton(QStringLiteral("Запуск"));
    QFont bold = start_->font();
    bold.setBold(true);
    start_->setFont(bold);
    stop_ = new QPushButton(QStringLiteral("Остановить"));
    stop_->setEnabled(false);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(gauge_, 1);
    bottom->addWidget(start_);
    bottom->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(bottom);
    resize(640, 520);

    connect(newProject, &QPushButton::clicked, this, [this] { CreateNewF72PROject(false); });
    connect(loadProject, &QPushButton::clicked, this, &WebContentParserWindow::chooseAndLoad);
    connect(saveProject, &QPushButton::clicked, this, &WebContentParserWindow::chooseAndSave);
    connect(help, &QPushButton::clicked, this, &WebContentParserWindow::helpRequested);
    connect(start_, &QPushButton::clicked, this, &WebContentParserWindow::startRun);
    connect(stop_, &QPushButton::clicked, this, &WebContentParserWindow::stopRun);
    connect(removeMarks_, &QLabel::linkActivated, this, &WebContentParserWindow::removeAllMarks);
    // The signal also carries the previous cell, which is not needed: the editor writes each
    // change to the grid at once, so nothing is left to store when the selection moves.
    connect(rules_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { selectRuleCell(row, column); });
    connect(rules_, &QTableWidget::cellChanged, this, &WebContentParserWindow::ruleCellEdited);
    connect(editor_, &QPlainTextEdit::textChanged, this, &WebContentParserWindow::editorEdited);
    connect(run_, &WebContentRun::progressChanged, gauge_, &QProgressBar::setValue);
    connect(run_, &WebContentRun::finished, this, &WebContentParserWindow::runFinished);
}

WebContentParserWindow::~WebContentParserWindow() = default;

// Reads the widgets afresh on each call, so the result includes edits that have not been saved
// anywhere. The choice on the source page is not part of the settings.
WebContentParserSettings WebContentParserWindow::settings() const {
    WebContentParserSettings s;
    // Rows in the order the user sees them (rows can be moved).
    for (int visual = 0; visual < rules_->rowCount(); ++visual) {
        // If the user drags the second row above the first, visual 0 gives logical 1, and that
        // rule comes out first.
        const int row = rules_->verticalHeader()->logicalIndex(visual);
        QStringList cells;
        for (int c = 0; c < rules_->columnCount(); ++c) {
            const QTableWidgetItem* item = rules_->item(row, c);
            // A cell nobody has filled has no item, so it becomes an empty string and each rule
            // keeps as many cells as the grid has columns.
            cells.append(item ? item->text() : QString());
        }
        s.rules.append(cells);
    }
    // Only blank rows at the end are dropped. With the first and third of 32 rows filled, three
    // rules remain and the blank second one keeps its place. A cell holding just a space counts as
    // filled.
    while (!s.rules.isEmpty() && s.rules.back().join(QString()).isEmpty())
        s.rules.removeLast();
    s.urlColumn = urlColumn_->value();
    s.urlTemplate = urlTemplate_->text();
    s.loaderCount = loaders_->value();
    s.fetchMode = browserMode_->isChecked() ? ParserFetchMode::Browser : ParserFetchMode::Get;
    s.pageHostProject = project_->text();
    s.cddataColumn = cddataColumn_->value();
    s.allCells = allCells_->isChecked();
    s.markCells = markCells_->isChecked();
    return s;
}

// Replaces the content of every settings widget. The grid must be resized before it is filled,
// since setItem() needs a cell that exists.
void WebContentParserWindow::setSettings(const WebContentParserSettings& s) {
    {
        // Without the blocker each setItem() below would raise cellChanged and call
        // ruleCellEdited() while the grid is half filled. The editor is brought up to date once,
        // after the block.
        const QSignalBlocker block(rules_);
        rules_->clearContents();
        // Drops any row order left by dragging, so that the first rule is shown in the first row
        // again.
        rules_->verticalHeader()->reset();
        // The grid grows for long projects but keeps its usual size for short ones: 5 rules give
        // 32 rows, 40 rules give 40. Columns work the same way, with at least three and more if a
        // rule has more cells.
        rules_->setRowCount(std::max<int>(kRuleRows, int(s.rules.size())));
        int columns = kRuleColumns;
        for (const QStringList& row : s.rules)
            columns = std::max(columns, int(row.size()));
        rules_->setColumnCount(columns);
        for (int r = 0; r < s.rules.size(); ++r)
            for (int c = 0; c < s.rules.at(r).size(); ++c)
                rules_->setItem(r, c, new QTableWidgetItem(s.rules.at(r).at(c)));
    }
    // The editor stays on the same cell position, which may now hold another text or none. The
    // flag keeps editorEdited() from writing this text back to the grid.
    if (editorRow_ >= 0) {
        settingEditor_ = true;
        const QTableWidgetItem* item = rules_->item(editorRow_, editorColumn_);
        editor_->setPlainText(item ? item->text() : QString());
        settingEditor_ = false;
    }
    urlFromColumn_->setChecked(true);
    // Spin boxes clamp what they are given, so an out-of-range number is changed here without a
    // message: a URL column or loader count of 0 becomes 1, while 0 is kept for the [CDDATA:1]
    // column, where it means off. settings() then returns the clamped number.
    urlColumn_->setValue(s.urlColumn);
    urlTemplate_->setText(s.urlTemplate);
    loaders_->setValue(s.loaderCount);
    (s.fetchMode == ParserFetchMode::Browser ? browserMode_ : getMode_)->setChecked(true);
    project_->setText(s.pageHostProject);
    cddataColumn_->setValue(s.cddataColumn);
    allCells_->setChecked(s.allCells);
    markCells_->setChecked(s.markCells);
}

void WebContentParserWindow::selectRuleCell(int row, int column) {
    // The grid reports -1 when it has no current cell; the editor then stays on the cell it had.
    if (row < 0 || column < 0)
        return;
    editor_->setEnabled(true);
    editorRow_ = row;
    editorColumn_ = column;
    // setPlainText() raises textChanged at once, so the flag has to surround the call; otherwise
    // merely selecting a cell would count as an edit of it.
    settingEditor_ = true;
    const QTableWidgetItem* item = rules_->item(row, column);
    editor_->setPlainText(item ? item->text() : QString());
    settingEditor_ = false;
}

// Carries an edit made in the grid over to the editor. Changes to cells other than the one in the
// editor are ignored, and before any selection the stored -1 matches no cell.
void WebContentParserWindow::ruleCellEdited(int row, int column) {
    if (row != editorRow_ || column != editorColumn_)
        return;
    const QString text = rules_->item(row, column) ? rules_->item(row, column)->text() : QString();
    if (editor_->toPlainText() == text)
        return;
    settingEditor_ = true;
    editor_->setPlainText(text);
    settingEditor_ = false;
}

// Carries typing from the editor to the grid. It does nothing while the code itself fills the
// editor, or when no cell is chosen.
void WebContentParserWindow::editorEdited() {
    if (settingEditor_ || editorRow_ < 0)
        return;
    // The editor shows line breaks as LF; the rules keep CR LF.
    const QString text = editor_->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    // A cellChanged from this write would reach ruleCellEdited(), which could refill the editor
    // and throw the cursor to the start while the user types. The grid still repaints, because its
    // model's own signals are not blocked.
    const QSignalBlocker block(rules_);
    if (QTableWidgetItem* item = rules_->item(editorRow_, editorColumn_))
        item->setText(text);
    else
        rules_->setItem(editorRow_, editorColumn_, new QTableWidgetItem(text));
}

void WebContentParserWindow::CreateNewF72PROject(bool DoSilent) {
    // Any answer but Yes leaves everything as it was. A silent call skips the question altogether.
    if (!DoSilent &&
        mainWindow_.notifier().show(QStringLiteral("Подтверждаете сброс всех настроек модуля парсинга?"),
                                    app::MessageKind::Confirmation,
                                    app::MessageButtons::YesNo) != app::MessageAnswer::Yes)
        return;
    setSettings(WebContentParserSettings());
    settingEditor_ = true;
    editor_->clear();
    settingEditor_ = false;
    editor_->setEnabled(false);
    // Detaches the editor from the grid: with -1 both editorEdited() and ruleCellEdited() return
    // early until selectRuleCell() picks a cell again.
    editorRow_ = editorColumn_ = -1;
}

// The widgets are changed only after the whole text has been parsed, so an exception on the way
// leaves the window's settings untouched. Every exception ends here as a log line, a message and
// false.
bool WebContentParserWindow::loadProjectFile(const QString& path) {
    try {
        // A regular file only, never waited on: a pipe put at its name would hold the window.
        QFile file;
        if (!app::openRegularFile(path, file))
            throw std::runtime_error("файла нет, он не читается или это не обычный файл");
        QByteArray bytes = file.readAll();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        // Starting from the window's present settings means that a value the parser does not set
        // stays as it is, rather than going back to a default.
        WebContentParserSettings s = settings();
        LoadProjectDataStr(QString::fromUtf8(bytes), s);
        setSettings(s);
        return true;
    } catch (...) {
        const QString why = text::currentExceptionText();
        qCWarning(webLog) << "parser project not loaded:" << path << why;
        mainWindow_.notifier().show(QStringLiteral("Ошибка загрузки проекта (") + why + QStringLiteral(")!"),
                                    app::MessageKind::Error);
        return false;
    }
}

bool WebContentParserWindow::saveProjectFile(const QString& path) {
    QString error;
    // The file is UTF-8 with a byte order mark in front, which loadProjectFile() strips, and a
    // line break at the end.
    const QByteArray bytes =
        "\xEF\xBB\xBF" + (CreateProjectDataStr(settings()) + QStringLiteral("\r\n")).toUtf8();
    if (app::saveFileSafely(path, bytes, &error))
        return true;
    qCWarning(webLog) << "parser project not saved:" << path << error;
    mainWindow_.notifier().show(QStringLiteral("Ошибка сохранения проекта (") + error + QStringLiteral(")!"),
                                app::MessageKind::Error);
    return false;
}

void WebContentParserWindow::chooseAndLoad() {
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), kProjectFilter);
    if (!path.isEmpty())
        loadProjectFile(path);
}

void WebContentParserWindow::chooseAndSave() {
    QString path = QFileDialog::getSaveFileName(this, QString(), QString(), kProjectFilter);
    if (path.isEmpty())
        return;
    // Only a name without any suffix gets one: "rules" is saved as "rules.gcdp", while "rules.txt"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".gcdp");
    saveProjectFile(path);
}

// Works on the tab that is active at the moment of the click, whichever tab a run was started on.
// With no live tab there it does nothing.
void WebContentParserWindow::removeAllMarks() {
    app::Workspace& workspace = mainWindow_.workspace();
    const int slot = workspace.activeIndex();
    if (!workspace.isAlive(slot))
        return;
    workspace.editColours(slot, [](app::ColourMarks& marks) {
        // Must be read before clear(), after which the list would be empty in any case; it tells
        // the caller whether there was anything to remove.
        const bool had = !marks.isEmpty();
        marks.clear();
        return had;
    });
}

// The checks run in order and the first that fails ends the call, with the buttons unchanged. Some
// of them alter the widgets, so settings() is read only at the end and the run gets the corrected
// values.
bool WebContentParserWindow::startRun() {
    gauge_->setValue(0);
    if (allCells_->isChecked() && cddataColumn_->value() == 0) {
        // All-cells mode needs the column to start from: the first one is set, and the user starts again.
        cddataColumn_->setValue(1);
        return false;
    }
    // Needed for the browser mode only. A missing file fails this test as well as one without
    // execute permission. Yes opens the help, but the run does not start whatever the answer.
    if (browserMode_->isChecked() && !QFileInfo(pageHostProgram).isExecutable()) {
        if (mainWindow_.notifier().show(
                QStringLiteral(
                    "Требуется установить модуль PageHostCEF. Открыть инструкцию по его установке?"),
                app::MessageKind::Confirmation, app::MessageButtons::YesNoCancel) == app::MessageAnswer::Yes)
            emit helpRequested();
        return false;
    }
    // Without the placeholder the cell's text would have no place in the address, so such a
    // template, an empty one included, is replaced by the bare placeholder, which stands for the
    // cell text alone.
    if (!urlTemplate_->text().trimmed().contains(kCellTextPlaceholder))
        urlTemplate_->setText(kCellTextPlaceholder);
    run_->pageHostOptions.hostProgram = pageHostProgram;
    if (!run_->start(mainWindow_.workspace().activeIndex(), settings()))
        return false;
    start_->setEnabled(false);
    stop_->setEnabled(true);
    return true;
}

// Only asks the run to stop. The start button stays disabled until the run reports its end through
// runFinished(), so a second run cannot be started from it while the first winds down.
void WebContentParserWindow::stopRun() {
    run_->stop();
    stop_->setEnabled(false);
}

void WebContentParserWindow::runFinished() {
    start_->setEnabled(true);
    stop_->setEnabled(false);
}

// A plain top-level widget does not close on Escape as a dialog does, so it is done here; other
// keys go to the base class.
void WebContentParserWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::web::ui
