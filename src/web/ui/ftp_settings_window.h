#pragma once

#include "web/ftp_upload.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace gridora::app {
class Notifier;
}

namespace gridora::web::ui {

// " Настройка FTP соединения": the FTP connection settings of the image uploads, with a connection test.
class FtpSettingsWindow final : public QWidget {
    Q_OBJECT
public:
    explicit FtpSettingsWindow(app::Notifier& notifier, QWidget* parent = nullptr);

    FtpSettings settings() const;
    void setSettings(const FtpSettings& settings);

    // "проверить подключение": cleans the fields, connects and shows the outcome.
    void testConnection();
    QPushButton* testButton() const { return test_; }

    // The limits of the test's connection (tests shorten them).
    TransferLimits testLimits;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    app::Notifier& notifier_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* server_;
    QLineEdit* folder_;
    QCheckBox* passive_;
    QPushButton* test_;
};

} // namespace gridora::web::ui
