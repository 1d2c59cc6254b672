#include "app/version_check.h"

#include "app/http_get.h"
#include "text/string_core.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <QPointer>
#include <QSysInfo>
#include <QtEndian>

namespace gridora::app {

QString getVSN() {
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(id, QCryptographicHash::Sha256);
    return QString::number(qFromBigEndian<quint32>(digest.constData()));
}

QUrl versionCheckUrl(const QString& base, const QString& vsn, int version) {
    return QUrl(base + QStringLiteral("GRIDORA/ver7.php?chk=") + vsn + QStringLiteral("&ver=") +
                QString::number(version));
}

QUrl downloadPageUrl(const QString& base) {
    return QUrl(base + QStringLiteral("download"));
}

QString newVersionQuestion(int version) {
    return QStringLiteral("Вышла новая версия (") + QString::number(version) +
           QStringLiteral(")! Хотите ли вы обновить программу?");
}

VersionChecker::VersionChecker(const QString& base, Notifier& notifier, UrlOpener opener,
                               const QString& programFolder, QObject* parent)
    : QObject(parent), base_(base), notifier_(notifier), opener_(std::move(opener)),
      programFolder_(programFolder) {
    connect(&timer_, &QTimer::timeout, this, &VersionChecker::checkNow);
}

VersionChecker::~VersionChecker() {
    *alive_ = false;
    if (worker_.joinable())
        worker_.join();
}

void VersionChecker::start(int intervalMs) {
    timer_.start(intervalMs);
    checkNow();
}

bool VersionChecker::checkNow() {
    if (pending_)
        return false;
    pending_ = true;
    if (worker_.joinable())
        worker_.join(); // the previous worker has already handed its answer back
    const QUrl url = versionCheckUrl(base_, getVSN(), t_PROgramVersion);
    const int timeoutMs = timeoutMs_;
    QPointer<VersionChecker> self(this);
    auto alive = alive_;
    worker_ = std::thread([url, timeoutMs, self, alive] {
        const HttpGetResult reply = httpGet(url, timeoutMs, 64 * 1024);
        if (!*alive)
            return;
        const QString answer = reply.ok ? QString::fromUtf8(reply.body) : QString();
        const bool ok = reply.ok;
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer, ok] {
                if (!self)
                    return;
                self->pending_ = false;
                if (ok)
                    self->handleAnswer(answer); // failures say nothing
                emit self->checkFinished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void VersionChecker::handleAnswer(const QString& answer) {
    const int newest = text::GETINTEGERFromString(answer);
    if (t_NewVersionNotified || newest <= t_PROgramVersion)
        return;
    t_NewVersionNotified = true;
    if (notifier_.show(newVersionQuestion(newest), MessageKind::Confirmation, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    if (opener_) {
        opener_(downloadPageUrl(base_));
        opener_(QUrl::fromLocalFile(programFolder_));
    }
}

} // namespace gridora::app
