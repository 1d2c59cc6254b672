#include "web/ftp_upload.h"

#include "app/folder_handle.h"
#include "text/string_core.h"
#include "web/download_file.h"

#include <QDir>
#include <QFile>

namespace gridora::web {

using text::ClearStringTails;

QString PROCeedCLFTPSSettingsByFTPServerStr(const QString& FTPServerStr, bool& tls) {
    QString s = ClearStringTails(FTPServerStr);
    tls = false;
    if (s.startsWith(u"ftps://", Qt::CaseInsensitive)) {
        s.remove(0, 7);
        tls = true;
    }
    if (s.startsWith(u"ftp://", Qt::CaseInsensitive))
        s.remove(0, 6);
    return s;
}

FtpEndpoint ftpEndpointFromServerText(const QString& FTP_Server, const QString& FTP_UserName,
                                      const QString& FTP_Password, bool FTP_PassiveMode) {
    FtpEndpoint e;
    QString server = PROCeedCLFTPSSettingsByFTPServerStr(FTP_Server, e.tls);
    const qsizetype portMark = server.indexOf(u"[PORT]");
    if (portMark >= 0) {
        bool ok = false;
        const int port = ClearStringTails(QStringView(server).mid(portMark + 6)).toInt(&ok);
        if (ok)
            e.port = port;
        server = ClearStringTails(server.left(portMark));
    }
    e.host = server;
    e.passive = FTP_PassiveMode;
    e.userName = FTP_UserName;
    e.password = FTP_Password;
    return e;
}

FtpRemoteTarget ftpUploadTarget(const QString& localpath, const QString& FTP_CurrentDIR,
                                const QString& FTPPath) {
    QString local = localpath;
    local.replace(u'\\', u'/');
    const QString localName = local.mid(local.lastIndexOf(u'/') + 1);
    QString path = FTPPath;
    if (path.isEmpty())
        path = localName;
    else if (path.endsWith(u'\\') || path.endsWith(u'/'))
        path += localName;
    const QString dir = ClearStringTails(FTP_CurrentDIR);
    path = ClearStringTails(path);
    path.replace(u'\\', u'/');
    QString sub;
    QString name = path;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash >= 0) {
        sub = path.left(slash);
        name = path.mid(slash + 1);
    }
    QString remote = dir + u'/' + sub + u'/' + name;
    remote.replace(u'\\', u'/');
    for (int pass = 0; pass < 3; ++pass)
        remote.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (remote.endsWith(u'/'))
        remote.chop(1);
    FtpRemoteTarget target;
    target.path = remote;
    target.folder = remote.left(std::max<qsizetype>(0, remote.lastIndexOf(u'/')));
    target.name = localpath.isEmpty() ? QString() : name;
    return target;
}

void MakeWait(int WaitTime) {
    sleepInSteps(WaitTime);
}

namespace {

bool stopAsked(const FtpUploadOptions& options) {
    return options.abort && options.abort->load();
}

// Creates the remote folder one level after another; a level that cannot be made (it exists, or it is
// refused) is passed after a pause.
void makeFoldersStepByStep(FtpClient& client, const QString& folder, const FtpUploadOptions& options) {
    QString built = folder.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& piece : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (stopAsked(options))
            return;
        built += piece + u'/';
        if (!client.makeDir(built))
            sleepInSteps(options.makeDirPauseMs, options.abort);
    }
}

} // namespace

QString UPLoadFileToFTP2(const QString& localpath, const QString& FTP_CurrentDIR, const QString& FTPPath,
                         const QString& FTP_Server, const QString& FTP_UserName, const QString& FTP_Password,
                         bool FTP_PassiveMode, bool& IsSUCCESSFULL, const FtpUploadOptions& options,
                         FtpUploadFailure* failure) {
    IsSUCCESSFULL = false;
    FtpUploadFailure ignored;
    FtpUploadFailure& why = failure ? *failure : ignored;
    why = FtpUploadFailure::None;
    const FtpRemoteTarget target = ftpUploadTarget(localpath, FTP_CurrentDIR, FTPPath);
    if (localpath.isEmpty() || target.name.isEmpty())
        return {};
    FtpEndpoint endpoint = ftpEndpointFromServerText(FTP_Server, FTP_UserName, FTP_Password, FTP_PassiveMode);
    endpoint.limits = options.limits;
    endpoint.abort = options.abort;
    endpoint.breakOff = options.breakOff;
    const auto tell = [&options](const QString& what) {
        if (options.onActivity)
            options.onActivity(what);
    };
    // A file in an opened folder is opened once, through it: whatever becomes of the names meanwhile, the
    // bytes sent are those of that file, never of one a link put in its place leads to.
    // Without an opened folder, the file's own folder is opened here: the file is never read by its path.
    QString name;
    app::FolderHandle ownFolder;
    if (!options.folder)
        ownFolder = app::openFolderOf(localpath, name);
    const app::FolderHandle& folder = options.folder ? *options.folder : ownFolder;
    QFile file;
    if (!folder.openFile(localpath.mid(localpath.lastIndexOf(u'/') + 1), file)) {
        why = FtpUploadFailure::Failed;
        return QStringLiteral("Не удалось открыть файл для загрузки на FTP: ") +
               QDir::toNativeSeparators(localpath) +
               QStringLiteral(" (на его месте или на месте его папки оказалась ссылка или не файл; "
                              "через ссылки программа файлы не отправляет)");
    }
    const QString server = endpoint.host + u':' + QString::number(endpoint.port);
    const int attempts = std::max(1, options.maximalAttempts);
    QString message;
    int failures = 0;
    bool answered = false; // some attempt got an answer from the server
    for (;;) {
        if (stopAsked(options)) {
            tell({});
            // Stopped between attempts, before this one sent anything: one that failed on its own without an
            // answer says why.
            why = failures > 0 && !answered ? FtpUploadFailure::Unreachable : FtpUploadFailure::StoppedUnsent;
            return message.isEmpty() ? kFtpUploadStoppedMessage : message;
        }
        const QString attempt = QStringLiteral(", попытка %1 из %2").arg(failures + 1).arg(attempts);
        tell(QStringLiteral("подключение к ") + server + attempt);
        FtpClient client(endpoint);
        const bool opened = client.open();
        if (opened) {
            tell(QStringLiteral("отправка файла ") + target.path + attempt);
            const auto waitForReply = [&] {
                tell(QStringLiteral("ожидание подтверждения сервера о файле ") + target.path + attempt);
            };
            if (client.putFile(file, target.path, waitForReply)) {
                IsSUCCESSFULL = true;
                tell({});
                return QStringLiteral("файл успешно загружен на FTP-сервер (") + target.path + u')';
            }
        }
        message = client.lastError();
        answered = answered || client.answered();
        ++failures;
        if (opened && failures <= 2 && !target.folder.isEmpty() && !stopAsked(options)) {
            tell(QStringLiteral("создание папки ") + target.folder + attempt);
            makeFoldersStepByStep(client, target.folder, options);
        }
        client.close();
        // A stop breaks the attempt in progress off (the transfer's abort flag) and starts no other.
        if (failures >= attempts || message.startsWith(u"530") || stopAsked(options)) {
            tell({});
            // A stop that came while connecting or logging in broke off no transfer: nothing was sent.
            why = stopAsked(options)
                      ? (client.fileBytesSent() ? FtpUploadFailure::Stopped : FtpUploadFailure::StoppedUnsent)
                  : answered ? FtpUploadFailure::Failed
                             : FtpUploadFailure::Unreachable;
            return message;
        }
        tell(QStringLiteral("пауза перед попыткой %1 из %2").arg(failures + 1).arg(attempts));
        sleepInSteps(options.retryPauseMs, options.abort);
    }
}

void cleanFtpSettings(FtpSettings& settings) {
    settings.userName = text::ALLSpacesClear(settings.userName);
    settings.password = text::ALLSpacesClear(settings.password);
    settings.server = text::ALLSpacesClear(settings.server);
    settings.folder = text::ALLSpacesClear(settings.folder);
}

namespace {

// The folder above a folder written with "/" between the parts: "/" above an absolute folder's first part,
// and empty (the user's login folder) above a relative folder's first part.
QString folderAbove(const QString& folder) {
    const qsizetype slash = folder.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : folder.left(slash);
}

} // namespace

QString testFtpConnection(const FtpSettings& settings, const TransferLimits& limits,
                          const std::atomic_bool* stop) {
    if (settings.server.isEmpty())
        return kFtpNoServerMessage;
    const auto stopped = [stop] { return stop && stop->load(); };
    FtpEndpoint endpoint = ftpEndpointFromServerText(settings.server, settings.userName, settings.password,
                                                     settings.passiveMode);
    endpoint.limits = limits;
    endpoint.abort = stop;
    FtpClient client(endpoint);
    const bool opened = client.open();
    if (stopped())
        return kFtpTestStoppedMessage;
    if (!opened)
        return client.lastError();
    const bool entered = settings.folder.isEmpty() || client.changeCurrentDir(settings.folder);
    if (stopped())
        return kFtpTestStoppedMessage;
    if (entered)
        return kFtpConnectedMessage;
    const QString refusal = client.lastError();
    // Only a refusal by the server (a 5xx reply) may mean a folder that is not there yet; a broken
    // connection, or a server that asks to try later (4xx), fails the test.
    if (!refusal.startsWith(u'5'))
        return refusal;
    // The upload makes the working folder and every missing folder above it, so the test passes when the
    // nearest folder above it can be entered and no level on the way is a file. The folder as the upload
    // writes it: "/" between the parts.
    const QString folder = ftpUploadTarget(QStringLiteral("x"), settings.folder, QStringLiteral("x")).folder;
    if (folder.isEmpty())
        return refusal;
    // Every level asked about while the current folder is still the login folder: relative paths stay
    // relative to it.
    QString level = folder;
    QString parent;
    for (;;) {
        if (client.isFile(level))
            return QStringLiteral("Рабочая папка «") + folder + QStringLiteral("» не годится: «") + level +
                   QStringLiteral("» на сервере — это файл, а не папка, и загрузка в неё невозможна. Укажите "
                                  "другую рабочую папку.");
        if (stopped())
            return kFtpTestStoppedMessage;
        parent = folderAbove(level);
        if (parent.isEmpty() || client.changeCurrentDir(parent))
            break;
        if (stopped())
            return kFtpTestStoppedMessage;
        if (parent == u"/")
            return refusal;
        level = parent;
    }
    const QString where = parent.isEmpty() ? QStringLiteral("в начальной папке пользователя на сервере")
                                           : QStringLiteral("в папке «") + parent + QStringLiteral("»");
    return kFtpConnectedMessage + QStringLiteral("\nВ рабочую папку «") + folder +
           QStringLiteral("» перейти нельзя (") + refusal +
           QStringLiteral("): её, видимо, ещё нет. Загрузка файлов создаст её ") + where + u'.';
}

bool ftpConnectionTestPassed(const QString& message) {
    return message.startsWith(kFtpConnectedMessage);
}

} // namespace gridora::web
