/*
 * Builds a menu of counting commands, hangs it on a button in the main toolbar and carries the
 * commands out. Each counting slot fetches the active grid and selection anew, passes them to the
 * counting functions and sends the result to the notifier or the clipboard, so no selection is
 * kept between clicks. The word count and the calculator go through replaceable functions: the
 * first is empty until connectWordFrequency supplies it, the second starts out as
 * startSystemCalculator.
 */
#include "app/ui/counting_commands.h"

#include "app/notifier.h"
#include "app/selection_counts.h"
#include "app/ui/grid_view.h"
#include "app/ui/main_window.h"
#include "app/ui/sheet_page.h"
#include "app/workspace.h"
#include "text/number_format.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace gridora::app::ui {

namespace {

// The active table and its selection; false without an active tab.
bool activeSelection(MainWindow& window, const Grid*& grid, GridSelection& selection) {
    SheetPage* page = window.activePage();
    const Sheet* sheet = window.workspace().activeSheet();
    // On false neither output is touched, so callers keep the values they initialised and must not
    // dereference grid.
    if (!page || !sheet)
        return false;
    // Points into the sheet and owns nothing; the slots use it at once and do not store it.
    grid = &sheet->grid();
    selection = page->view()->selectedGridRange();
    return true;
}

} // namespace

bool startSystemCalculator() {
#ifdef Q_OS_WIN
    return QProcess::startDetached(QStringLiteral("calc.exe"), {});
#else
    // The order is the preference: the first program found is started and its result returned,
    // even if that start fails; the rest are not tried then.
    for (const char* name :
         {"gnome-calculator", "kcalc", "mate-calc", "galculator", "qalculate-gtk", "xcalc"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return QProcess::startDetached(found, {});
    }
    return false;
#endif
}

CountingCommands::CountingCommands(MainWindow& window)
    : QObject(&window), window_(window), menu_(new QMenu(&window)), startCalculator_(startSystemCalculator) {
    menu_->setObjectName(QStringLiteral("PopupMenu4"));
    // A null slot leaves the action unconnected, so that the caller can connect it to something
    // else, as is done for N102.
    auto add = [this](const char* name, const QString& caption, void (CountingCommands::*slot)()) {
        QAction* a = menu_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("N88", QStringLiteral("Посчитать сумму чисел в выделенных ячейках"), &CountingCommands::N88Click);
    add("N119", QStringLiteral("Посчитать среднее значение и скопировать в буфер"),
        &CountingCommands::N119Click);
    add("N89", QStringLiteral("Посчитать количество не пустых и пустых выделенных ячеек"),
        &CountingCommands::N89Click);
    wordFrequency_ = add("N102", QStringLiteral("Посчитать частотность слов в выделенных ячейках"), nullptr);
    wordFrequency_->setEnabled(false); // until the word-frequency tool is there
    connect(wordFrequency_, &QAction::triggered, this, [this] {
        // Looked up at the click, not at connection time, because the function is set later and
        // may be empty.
        if (wordFrequencyTool_)
            wordFrequencyTool_();
    });
    add("N111", QStringLiteral("Открыть калькулятор Windows"), &CountingCommands::N111Click);

    auto* button = new QAction(window.style()->standardIcon(QStyle::SP_FileDialogInfoView),
                               QStringLiteral("Подсчет"), this);
    button->setObjectName(QStringLiteral("ToolButton52"));
    button->setToolTip(QStringLiteral("Функции подсчета"));
    button->setMenu(menu_);
    // The toolbar must already exist under this name when the constructor runs; otherwise the
    // button is placed nowhere and the menu is reachable only through menu().
    if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("mainToolBar"))) {
        toolbar->addAction(button);
        // The toolbar creates the widget when the action is added, so it is asked for afterwards.
        // The button has no handler of its own, so a plain click has to open the menu.
        if (auto* tb = qobject_cast<QToolButton*>(toolbar->widgetForAction(button)))
            tb->setPopupMode(QToolButton::InstantPopup);
    }
}

// Stores the function before enabling the action; a further call replaces the earlier function.
void CountingCommands::connectWordFrequency(std::function<void()> showAndCount) {
    wordFrequencyTool_ = std::move(showAndCount);
    wordFrequency_->setEnabled(true);
}

void CountingCommands::N88Click() {
    const Grid* grid = nullptr;
    GridSelection selection;
    double sum = 0;
    // Without an active tab the sum stays 0 and is shown as such.
    if (activeSelection(window_, grid, selection))
        sum = numbersInSelection(*grid, selection).sum;
    window_.notifier().show(text::writeNumber(sum), MessageKind::Information);
}

void CountingCommands::N119Click() {
    const Grid* grid = nullptr;
    GridSelection selection;
    double average = 0;
    if (activeSelection(window_, grid, selection))
        average = numbersInSelection(*grid, selection).average();
    // The clipboard is the only output; no message appears.
    QGuiApplication::clipboard()->setText(text::writeNumber(average));
}

void CountingCommands::N89Click() {
    const Grid* grid = nullptr;
    GridSelection selection;
    SelectionCellCounts counts;
    if (activeSelection(window_, grid, selection))
        counts = cellCountsInSelection(*grid, selection);
    window_.notifier().show(cellCountsMessage(counts), MessageKind::Information);
}

void CountingCommands::N111Click() {
    // setCalculatorStarter may have put an empty function here, and calling one would throw.
    if (startCalculator_)
        startCalculator_(); // a failure to start it is not reported
}

} // namespace gridora::app::ui
