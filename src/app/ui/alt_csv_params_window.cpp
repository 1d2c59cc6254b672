/*
 * Shows the CSV separator, quote and encoding in a modal form and reads them back from its
 * widgets. The widgets are the only store of the values, so calling ask() again on the same window
 * starts from what was last entered.
 */
#include "app/ui/alt_csv_params_window.h"

#include "app/ui/tool_windows.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace gridora::app::ui {

AltCsvParamsWindow::AltCsvParamsWindow(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Альтернативные параметры загрузки/сохранения CSV"));
    setModal(true);
    const AltCsvParams defaults;
    separator_ = new QLineEdit(defaults.separator, this);
    separator_->setObjectName(QStringLiteral("separator"));
    quote_ = new QLineEdit(defaults.container, this);
    quote_->setObjectName(QStringLiteral("quote"));
    ansi_ = new QRadioButton(QStringLiteral("ANSI (Windows-1251)"), this);
    ansi_->setObjectName(QStringLiteral("ansi"));
    // Radio buttons under one parent exclude each other, so checking one is enough and params()
    // needs to look only at the ANSI one.
    utf8_ = new QRadioButton(QStringLiteral("UTF-8"), this);
    utf8_->setObjectName(QStringLiteral("utf8"));
    (defaults.encoding == 2 ? ansi_ : utf8_)->setChecked(true);
    auto* done = new QPushButton(QStringLiteral("Готово"), this);
    done->setObjectName(QStringLiteral("done"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Разделитель ячеек"), separator_);
    form->addRow(QStringLiteral("Контейнер ячеек"), quote_);
    form->addRow(ansi_);
    form->addRow(utf8_);
    form->addRow(done);
    // Shown on its own, and kept with its values from one opening to the next.
    startUndoOnEachOpening(*this);
}

AltCsvParams AltCsvParamsWindow::params() const {
    AltCsvParams p;
    p.separator = separator_->text();
    p.container = quote_->text();
    // 2 is ANSI and 3 is UTF-8; the constructor tests for 2 alone, so any other default starts as
    // UTF-8.
    p.encoding = ansi_->isChecked() ? 2 : 3;
    return p;
}

AltCsvParams AltCsvParamsWindow::ask() {
    // The result of exec() is not used: closing with Esc keeps the edits too.
    exec();
    return params();
}

} // namespace gridora::app::ui
