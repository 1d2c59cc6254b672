/*
 * Keeps a set of controls and a CsvOptions object owned by the caller in step. reload copies the
 * options into the controls, and any change in a control makes store copy all the controls back at
 * once, so there is no OK or Cancel step. The loading_ flag separates the two directions: while
 * reload runs, store does nothing. The encoding travels as a number, which check turns into a
 * chosen radio button and checkedCode turns back.
 */
#include "app/ui/csv_options_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace gridora::app::ui {

namespace {

// The parent owns the button; the object name lets it be found with findChild.
QRadioButton* radio(const QString& text, const char* name, QWidget* parent) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QLatin1StringView(name));
    return button;
}

QLineEdit* edit(const char* name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1StringView(name));
    return e;
}

// Codes are 1 for AUTO, 2 for ANSI and 3 for UTF8; 3 is also the answer when no button is checked.
int checkedCode(const QRadioButton* autoButton, const QRadioButton* ansi) {
    return autoButton->isChecked() ? 1 : ansi->isChecked() ? 2 : 3;
}

// The reverse of checkedCode. A code other than 1 or 2 selects UTF8, so a 0 would be shown as UTF8
// and become 3 at the next store.
void check(int code, QRadioButton* autoButton, QRadioButton* ansi, QRadioButton* utf8) {
    (code == 1 ? autoButton : code == 2 ? ansi : utf8)->setChecked(true);
}

} // namespace

// Keeps a reference to the options, so they must outlive the window.
CsvOptionsWindow::CsvOptionsWindow(CsvOptions& options, QWidget* parent)
    : QDialog(parent, Qt::Tool), options_(options) {
    setWindowTitle(QStringLiteral(" Опции загрузки/сохранения CSV"));
    setModal(false);

    auto* loadGroup = new QGroupBox(QStringLiteral(" Загрузка "), this);
    loadAuto_ = radio(QStringLiteral("AUTO"), "loadAuto", loadGroup);
    loadAnsi_ = radio(QStringLiteral("ANSI"), "loadAnsi", loadGroup);
    loadUtf8_ = radio(QStringLiteral("UTF8"), "loadUtf8", loadGroup);
    loadSeparator_ = edit("loadSeparator", loadGroup);
    loadQuote_ = edit("loadQuote", loadGroup);
    // One exclusive group per box, so the load and save encodings are chosen independently.
    auto* loadButtons = new QButtonGroup(loadGroup);
    auto* loadRadios = new QHBoxLayout;
    for (QRadioButton* b : {loadAuto_, loadAnsi_, loadUtf8_}) {
        loadButtons->addButton(b);
        loadRadios->addWidget(b);
    }
    // AUTO is hidden but stays in the group, so code 1 survives: neither visible button is checked
    // then, and store writes 1 back. Once the user picks another encoding, only reload can bring
    // AUTO back.
    loadAuto_->hide();
    auto* loadForm = new QFormLayout(loadGroup);
    loadForm->addRow(loadRadios);
    loadForm->addRow(QStringLiteral("Разделитель ячеек"), loadSeparator_);
    loadForm->addRow(QStringLiteral("Ограничитель ячеек"), loadQuote_);

    auto* saveGroup = new QGroupBox(QStringLiteral(" Сохранение "), this);
    saveAuto_ = radio(QStringLiteral("AUTO"), "saveAuto", saveGroup);
    saveAnsi_ = radio(QStringLiteral("ANSI"), "saveAnsi", saveGroup);
    saveUtf8_ = radio(QStringLiteral("UTF8"), "saveUtf8", saveGroup);
    saveSeparator_ = edit("saveSeparator", saveGroup);
    saveQuote_ = edit("saveQuote", saveGroup);
    numbersBare_ = new QCheckBox(QStringLiteral("числа без ограничителей"), saveGroup);
    numbersBare_->setObjectName(QStringLiteral("numbersBare"));
    numbersBare_->setToolTip(
        QStringLiteral("Сохранять ячейки с числами без ограничителей (в такие ячейки могут "
                       "входить: числа, пробелы, тире, нижние подчеркивания)"));
    bom_ = new QCheckBox(QStringLiteral("BOM"), saveGroup);
    bom_->setObjectName(QStringLiteral("bom"));
    bom_->setToolTip(QStringLiteral("Записывать BOM в начало файла"));
    auto* saveButtons = new QButtonGroup(saveGroup);
    auto* saveRadios = new QHBoxLayout;
    for (QRadioButton* b : {saveAuto_, saveAnsi_, saveUtf8_}) {
        saveButtons->addButton(b);
        saveRadios->addWidget(b);
    }
    // Hidden in the same way as the AUTO button for loading.
    saveAuto_->hide();
    auto* saveForm = new QFormLayout(saveGroup);
    saveForm->addRow(saveRadios);
    saveForm->addRow(QStringLiteral("Разделитель ячеек"), saveSeparator_);
    saveForm->addRow(QStringLiteral("Ограничитель ячеек"), saveQuote_);
    saveForm->addRow(numbersBare_);
    saveForm->addRow(bom_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(loadGroup);
    layout->addWidget(saveGroup);

    // The controls are filled before the signals are connected, so building the window writes
    // nothing to the options.
    reload();
    // Changing the encoding toggles two buttons and so runs store twice; as it copies every field
    // each time, the last run leaves the final state.
    for (QRadioButton* b : {loadAuto_, loadAnsi_, loadUtf8_, saveAuto_, saveAnsi_, saveUtf8_})
        connect(b, &QRadioButton::toggled, this, &CsvOptionsWindow::store);
    for (QLineEdit* e : {loadSeparator_, loadQuote_, saveSeparator_, saveQuote_})
        connect(e, &QLineEdit::textChanged, this, &CsvOptionsWindow::store);
    for (QCheckBox* c : {numbersBare_, bom_})
        connect(c, &QCheckBox::toggled, this, &CsvOptionsWindow::store);
}

void CsvOptionsWindow::reload() {
    // Setting a control emits its change signal at once. Without the flag, filling loadSeparator_
    // would run store while saveSeparator_ still held its old text; that text would overwrite
    // options_.save.separator before it had been read below.
    loading_ = true;
    check(options_.load.encoding, loadAuto_, loadAnsi_, loadUtf8_);
    loadSeparator_->setText(options_.load.separator);
    loadQuote_->setText(options_.load.container);
    check(options_.save.encoding, saveAuto_, saveAnsi_, saveUtf8_);
    saveSeparator_->setText(options_.save.separator);
    saveQuote_->setText(options_.save.container);
    numbersBare_->setChecked(options_.save.selectiveNoContainers);
    bom_->setChecked(options_.save.writeBOM);
    loading_ = false;
}

void CsvOptionsWindow::store() {
    if (loading_)
        return;
    options_.load.encoding = checkedCode(loadAuto_, loadAnsi_);
    // Separators and quotes are taken as typed, an empty field included; nothing is checked here.
    options_.load.separator = loadSeparator_->text();
    options_.load.container = loadQuote_->text();
    options_.save.encoding = checkedCode(saveAuto_, saveAnsi_);
    options_.save.separator = saveSeparator_->text();
    options_.save.container = saveQuote_->text();
    options_.save.selectiveNoContainers = numbersBare_->isChecked();
    options_.save.writeBOM = bom_->isChecked();
}

void CsvOptionsWindow::showCentred() {
    // Subtracting the window's own middle turns the parent's centre into a top left corner: with
    // the parent's centre at (500, 400) and the window's at (200, 150), it moves to (300, 250).
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    // The window is not modal and may already be open behind others; show alone would not bring it
    // forward.
    raise();
    activateWindow();
}

} // namespace gridora::app::ui
