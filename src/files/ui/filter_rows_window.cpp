/*
 * Shows the settings of one script action as controls and converts between them and
 * FilterRowsSettings. The controls are the only storage: setSettings() fills them and settings()
 * reads them afresh, so closing the window loses nothing while the object lives.
 */
#include "files/ui/filter_rows_window.h"

#include "app/ui/tool_windows.h"
#include "text/string_core.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace gridora::files::ui {

namespace {

// Creates two exclusive buttons and returns them through a and b. Each pair has its own group box
// as parent, and Qt makes radio buttons exclusive per parent, so several pairs on a page do not
// disturb each other. The first is checked, which keeps exactly one on.
QGroupBox* radioPair(const QString& first, const QString& second, QRadioButton*& a, QRadioButton*& b,
                     QWidget* parent) {
    auto* box = new QGroupBox(parent);
    auto* row = new QHBoxLayout(box);
    a = new QRadioButton(first, box);
    b = new QRadioButton(second, box);
    a->setChecked(true);
    row->addWidget(a);
    row->addWidget(b);
    return box;
}

} // namespace

FilterRowsWindow::FilterRowsWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral(" Настройка функций массовой обработки CSV файлов"));
    setObjectName(QStringLiteral("filterRowsWindow"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto* page = new QWidget(tabs_);
    auto* pageLayout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    keyColumn_ = new QSpinBox(page);
    // The column number counts from 1, while the header may have 0 rows. A spin box clamps values
    // outside its range, so a column of 0 passed to setSettings() reads back as 1.
    keyColumn_->setRange(1, 777777778);
    headerRows_ = new QSpinBox(page);
    headerRows_->setRange(0, 7777778);
    headerRows_->setValue(1);
    form->addRow(QStringLiteral("Ключевой столбец"), keyColumn_);
    form->addRow(QStringLiteral("Строк шапки CSV"), headerRows_);
    pageLayout->addLayout(form);
    pageLayout->addWidget(radioPair(QStringLiteral("Полное совпадение"),
                                    QStringLiteral("Частичное совпадение"), fullMatch_, partialMatch_, page));
    pageLayout->addWidget(radioPair(QStringLiteral("Фильтровать"), QStringLiteral("Оставлять"),
                                    removeMatching_, keepMatching_, page));
    words_ = new QPlainTextEdit(page);
    words_->setLineWrapMode(QPlainTextEdit::NoWrap);
    pageLayout->addWidget(words_, 1);
    tabs_->addTab(page, QStringLiteral("[FILTERROWS]"));

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(esc, &QAction::triggered, this, &QWidget::close);
    addAction(esc);
    // A window of the mass processing window's own, kept with its word list from one opening to the next.
    app::ui::startUndoOnEachOpening(*this);
}

// The edit returns its text with bare line feeds, so the breaks are turned into CR LF for the
// settings.
FilterRowsSettings FilterRowsWindow::settings() const {
    FilterRowsSettings s;
    s.keyColumn = keyColumn_->value();
    s.headerRows = headerRows_->value();
    s.fullMatch = fullMatch_->isChecked();
    s.removeMatching = removeMatching_->isChecked();
    s.words = text::lineBreaksToCrLf(words_->toPlainText());
    return s;
}

// Checking one button of a pair unchecks the other, so only the wanted one is touched.
void FilterRowsWindow::setSettings(const FilterRowsSettings& s) {
    keyColumn_->setValue(s.keyColumn);
    headerRows_->setValue(s.headerRows);
    (s.fullMatch ? fullMatch_ : partialMatch_)->setChecked(true);
    (s.removeMatching ? removeMatching_ : keepMatching_)->setChecked(true);
    words_->setPlainText(s.words);
}

// The page is selected before the window is shown, so it opens on the right tab.
void FilterRowsWindow::showFilterRowsPage() {
    tabs_->setCurrentIndex(0);
    app::ui::showToolWindow(*this);
}

} // namespace gridora::files::ui
