#include "web/ui/ftp_settings_window.h"

#include "app/notifier.h"
#include "app/ui/tool_windows.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <thread>

namespace gridora::web::ui {

namespace {

const QString kTestText = QStringLiteral("проверить подключение");
const QString kCancelText = QStringLiteral("Отмена");
// How much of a host name the status line shows, in average characters.
constexpr int kShownHostChars = 40;

} // namespace

// One connection test on its own thread. The thread posts its message to the window and ends; a test
// broken off is told to stop, and its message is not shown.
struct FtpSettingsWindow::TestThread {
    std::atomic_bool stop{false};
    std::thread thread;
};

FtpSettingsWindow::FtpSettingsWindow(app::Notifier& notifier, QWidget* parent)
    : QWidget(parent, Qt::Window), notifier_(notifier), user_(new QLineEdit), password_(new QLineEdit),
      server_(new QLineEdit), folder_(new QLineEdit), passive_(new QCheckBox(QStringLiteral("passive mode"))),
      test_(new QPushButton(kTestText)), status_(new QLabel) {
    setWindowTitle(QStringLiteral(" Настройка FTP соединения"));
    user_->setObjectName(QStringLiteral("userEdit"));
    password_->setObjectName(QStringLiteral("passwordEdit"));
    server_->setObjectName(QStringLiteral("serverEdit"));
    folder_->setObjectName(QStringLiteral("folderEdit"));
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
    status_->setWordWrap(true);
    // Whatever the line says, it takes the window's width and never widens the window.
    QSizePolicy statusPolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusPolicy.setHeightForWidth(true);
    status_->setSizePolicy(statusPolicy);
    status_->hide();
    layout->addWidget(status_);
    connect(test_, &QPushButton::clicked, this, [this] {
        if (testing())
            cancelTest();
        else
            testConnection();
    });
}

FtpSettingsWindow::~FtpSettingsWindow() {
    // Every test still on its way is broken off and waited for: its thread posts to this window.
    for (const auto& t : threads_)
        t->stop = true;
    for (const auto& t : threads_)
        t->thread.join();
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
    if (testing())
        return;
    FtpSettings s = settings();
    cleanFtpSettings(s);
    setSettings(s);
    if (s.server.isEmpty()) {
        app::ui::AskingWindow asking(*this);
        notifier_.show(kFtpNoServerMessage, app::MessageKind::Warning);
        return;
    }
    const FtpEndpoint endpoint = ftpEndpointFromServerText(s.server, s.userName, s.password, s.passiveMode);
    // A host name is one word, which the line cannot wrap: a long one is cut short in the middle.
    const QFontMetrics metrics = status_->fontMetrics();
    const QString host =
        metrics.elidedText(endpoint.host, Qt::ElideMiddle, metrics.averageCharWidth() * kShownHostChars);
    status_->setText(QStringLiteral("Идёт проверка подключения к ") + host + u':' +
                     QString::number(endpoint.port) + QStringLiteral("… «") + kCancelText +
                     QStringLiteral("» прерывает её."));
    showTesting(true);
    auto test = std::make_unique<TestThread>();
    TestThread* t = test.get();
    const TransferLimits limits = testLimits;
    t->thread = std::thread([this, t, s, limits] {
        const QString message = testFtpConnection(s, limits, &t->stop);
        // Handled on the window's thread; dropped with the window (which joins this thread first).
        QMetaObject::invokeMethod(
            this, [this, t, message] { testEnded(t, message); }, Qt::QueuedConnection);
    });
    running_ = t;
    threads_.push_back(std::move(test));
}

void FtpSettingsWindow::cancelTest() {
    if (!running_)
        return;
    running_->stop = true;
    running_ = nullptr;
    showTesting(false);
    status_->setText(kFtpTestStoppedMessage);
    status_->show();
}

void FtpSettingsWindow::testEnded(TestThread* thread, const QString& message) {
    const auto it =
        std::find_if(threads_.begin(), threads_.end(), [thread](const auto& t) { return t.get() == thread; });
    if (it == threads_.end())
        return;
    (*it)->thread.join(); // it has posted its message: nothing is left to it but to end
    threads_.erase(it);
    if (thread != running_)
        return; // broken off: the user asked for no answer
    running_ = nullptr;
    showTesting(false);
    status_->hide();
    // The message belongs to this window, wherever the user works meanwhile; the keyboard comes back to
    // the widget that had it here (the button, which never lost it).
    app::ui::AskingWindow asking(*this);
    notifier_.show(message, ftpConnectionTestPassed(message) ? app::MessageKind::Information
                                                             : app::MessageKind::Error);
}

void FtpSettingsWindow::showTesting(bool testing) {
    // The same button, never disabled: a disabled button would hand the keyboard to the next widget (the
    // login, its text selected), and the user's next keys would replace it.
    test_->setText(testing ? kCancelText : kTestText);
    status_->setVisible(testing);
}

void FtpSettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FtpSettingsWindow::closeEvent(QCloseEvent* event) {
    cancelTest();
    status_->hide();
    QWidget::closeEvent(event);
}

} // namespace gridora::web::ui
