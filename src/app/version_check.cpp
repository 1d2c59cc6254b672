/*
 * Asks a server for the newest version number and offers the download page when it is above the
 * running one. VersionChecker does the asking on a worker thread and queues the answer back to its
 * own thread, where the pending and offered flags change without a lock. The fetch can be
 * replaced: httpGetInChildProcess and versionCheckProcess are the two ends of one that runs in a
 * separate process, joined by four arguments, the standard streams and the exit code.
 */
#include "app/version_check.h"

#include "app/http_get.h"
#include "text/string_core.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QSysInfo>
#include <QtEndian>

#include <cstdio>
#include <cstring>

namespace gridora::app {

namespace {

// The most bytes of a version check's answer.
constexpr qsizetype kVersionAnswerBytesMax = 64 * 1024;
const char kVersionCheckArgument[] = "--gridora-version-check";
// What the check's own process may take beyond the request's time-out to start and end.
constexpr int kVersionProcessGraceMs = 5000;

} // namespace

HttpGetResult httpGetInChildProcess(const QString& program, const QUrl& url, int timeoutMs,
                                    qsizetype maxBytes) {
    HttpGetResult result;
    QProcess process;
    process.setProgram(program);
    process.setArguments({QString::fromLatin1(kVersionCheckArgument), QString::fromLatin1(url.toEncoded()),
                          QString::number(timeoutMs), QString::number(maxBytes)});
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(kVersionProcessGraceMs)) {
        result.error = process.errorString();
        return result;
    }
    // The child applies timeoutMs to its request itself, so this longer wait (20000 gives 25000
    // ms) runs out only when the child hangs; it is then killed and waited for again.
    if (!process.waitForFinished(timeoutMs + kVersionProcessGraceMs)) {
        process.kill();
        process.waitForFinished(kVersionProcessGraceMs);
        result.error = QStringLiteral("время ожидания истекло");
        return result;
    }
    result.body = process.readAllStandardOutput();
    // A child that failed midway may have written part of a body, so the exit code decides; on
    // failure the body is dropped and the child's error output becomes the message.
    result.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
                result.body.size() <= maxBytes;
    if (!result.ok) {
        result.body.clear();
        result.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    }
    return result;
}

int versionCheckProcess(int argc, char** argv) {
    // Five counts the program's own name, the marker, the address, the time-out and the size
    // limit, in the order the parent sets them.
    if (argc != 5 || std::strcmp(argv[1], kVersionCheckArgument) != 0)
        return -1;
    const QUrl url = QUrl::fromEncoded(QByteArray(argv[2]), QUrl::StrictMode);
    bool timeoutRead = false;
    bool maxRead = false;
    const int timeoutMs = QByteArray(argv[3]).toInt(&timeoutRead);
    const qsizetype maxBytes = QByteArray(argv[4]).toLongLong(&maxRead);
    if (!url.isValid() || !timeoutRead || !maxRead || timeoutMs <= 0 || maxBytes <= 0)
        return 2;
    const HttpGetResult reply = httpGet(url, timeoutMs, maxBytes);
    if (!reply.ok) {
        std::fputs(reply.error.toUtf8().constData(), stderr);
        return 1;
    }
    // The flush is checked too, since a buffered write can fail only there, and exit code 0 would
    // then vouch for a cut body.
    return std::fwrite(reply.body.constData(), 1, size_t(reply.body.size()), stdout) ==
                       size_t(reply.body.size()) &&
                   std::fflush(stdout) == 0
               ? 0
               : 1;
}

QString getVSN() {
    QByteArray id = QSysInfo::machineUniqueId();
    if (id.isEmpty())
        id = QSysInfo::machineHostName().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(id, QCryptographicHash::Sha256);
    // The digest's first four bytes, high byte first: 00 00 01 02 gives "258".
    return QString::number(qFromBigEndian<quint32>(digest.constData()));
}

QUrl versionCheckUrl(const QString& base, const QString& vsn, int version) {
    // The base is joined as it stands, so it has to end with a slash.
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

// Clearing the flag first makes a worker still fetching drop its answer. The join then keeps this
// object in existence until the worker has stopped using it.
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
    // Assigning to a std::thread that is still joinable ends the program, so even a finished
    // worker is joined first.
    if (worker_.joinable())
        worker_.join(); // the previous worker has already handed its answer back
    const QUrl url = versionCheckUrl(base_, getVSN(), t_PROgramVersion);
    const int timeoutMs = timeoutMs_;
    QPointer<VersionChecker> self(this);
    auto alive = alive_;
    // The worker gets copies and reads no member, so a later setFetch or setTimeoutMs affects only
    // the next check.
    worker_ = std::thread([url, timeoutMs, self, alive, fetch = fetch_] {
        const HttpGetResult reply = fetch(url, timeoutMs, kVersionAnswerBytesMax);
        if (!*alive)
            return;
        const QString answer = reply.ok ? QString::fromUtf8(reply.body) : QString();
        const bool ok = reply.ok;
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer, ok] {
                if (!self)
                    return;
                // Cleared before the answer is handled, so a question left open does not hold up
                // later checks.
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
    // With 3008 running, an answer of 3008 stops here and 3009 goes on.
    if (t_NewVersionNotified || newest <= t_PROgramVersion)
        return;
    // Set before the question is shown, so an answer arriving while it is open cannot raise a
    // second one.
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
