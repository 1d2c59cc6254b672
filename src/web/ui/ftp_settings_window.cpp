#include "web/ui/ftp_settings_window.h"

#include "app/notifier.h"
#include "app/ui/busy_state.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gridora::web::ui {

FtpSettingsWindow::FtpSettingsWindow(app::Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), notifier_(notifier), user_(new QLineEdit), password_(new QLineEdit),
      server_(new QLineEdit), folder_(new QLineEdit), passive_(new QCheckBox(QStringLiteral("passive mode"))),
      test_(new QPushButton(QStringLiteral("проверить подключение"))) {
    setWindowTitle(QStringLiteral(" Настройка FTP соединения"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("логин"), user_);
    form->addRow(QStringLiteral("пароль"), password_);
    form->addRow(QStringLiteral("server[PORT]port (для FTPS/SSH добавьте ftps:// в начало)"), server_);
    form->addRow(QStringLiteral("рабочая папка"), folder_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Настройки FTP соединения для редактора CSV файлов")));
    layout->addLayout(form);
    layout->addWidget(passive_);
    layout->addWidget(test_);
    connect(test_, &QPushButton::clicked, this, &FtpSettingsWindow::testConnection);
}

FtpSettings FtpSettingsWindow::settings() const {
    FtpSettings s;
    s.userName = user_->text();
    s.password = password_->text();
    s.server = server_->text();
    s.folder = folder_->text();
    s.passiveMode = passive_->isChecked();
    return s;
}

void FtpSettingsWindow::setSettings(const FtpSettings& s) {
    user_->setText(s.userName);
    password_->setText(s.password);
    server_->setText(s.server);
    folder_->setText(s.folder);
    passive_->setChecked(s.passiveMode);
}

void FtpSettingsWindow::testConnection() {
    FtpSettings s = settings();
    cleanFtpSettings(s);
    setSettings(s);
    if (s.server.isEmpty()) {
        notifier_.show(kFtpNoServerMessage, app::MessageKind::Warning);
        return;
    }
    test_->setEnabled(false);
    QString message;
    // The connection is tried on a worker thread; keys and clicks meanwhile are swallowed.
    const TransferLimits limits = testLimits;
    app::ui::runBehindBusyState([&message, &s, limits] { message = testFtpConnection(s, limits); });
    notifier_.show(message, ftpConnectionTestPassed(message) ? app::MessageKind::Information
                                                             : app::MessageKind::Error);
    test_->setEnabled(true);
}

void FtpSettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace gridora::web::ui
