#pragma once

#include "web/ftp_upload.h"

#include <QWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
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
    ~FtpSettingsWindow() override;

    FtpSettings settings() const;
    void setSettings(const FtpSettings& settings);

    // "проверить подключение": cleans the fields and starts the test of the settings they hold on a worker
    // thread; the window and the rest of the program stay usable meanwhile, the window says it is testing
    // and the button turns into «Отмена». The outcome shows in a message box of this window when the test
    // ends.
    void testConnection();
    // «Отмена», or the window closing: the test in progress is broken off, and says nothing.
    void cancelTest();
    bool testing() const { return running_ != nullptr; }
    // Tests still finishing on their threads (one broken off ends as soon as its library call returns).
    int testThreads() const { return int(threads_.size()); }
    QPushButton* testButton() const { return test_; }
    // What the window says about the test: that it is testing, or that it was broken off.
    QLabel* testStatus() const { return status_; }

    // The limits of the test's connection (tests shorten them).
    TransferLimits testLimits;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct TestThread;

    void testEnded(TestThread* thread, const QString& message);
    void showTesting(bool testing);

    app::Notifier& notifier_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* server_;
    QLineEdit* folder_;
    QCheckBox* passive_;
    QPushButton* test_;
    QLabel* status_;
    std::vector<std::unique_ptr<TestThread>> threads_; // the test in progress and those broken off
    TestThread* running_ = nullptr;                    // the test in progress, among threads_
};

} // namespace gridora::web::ui
