#include "web/ftp_upload.h"

#include "text/string_core.h"
#include "web/download_file.h"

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

// Creates the remote folder one level after another; a level that cannot be made (it exists, or it is
// refused) is passed after a pause.
void makeFoldersStepByStep(FtpClient& client, const QString& folder, const FtpUploadOptions& options) {
    QString built = folder.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& piece : folder.split(u'/', Qt::SkipEmptyParts)) {
        built += piece + u'/';
        if (!client.makeDir(built))
            sleepInSteps(options.makeDirPauseMs, options.abort);
    }
}

} // namespace

QString UPLoadFileToFTP2(const QString& localpath, const QString& FTP_CurrentDIR, const QString& FTPPath,
                         const QString& FTP_Server, const QString& FTP_UserName, const QString& FTP_Password,
                         bool FTP_PassiveMode, bool& IsSUCCESSFULL, const FtpUploadOptions& options) {
    IsSUCCESSFULL = false;
    const FtpRemoteTarget target = ftpUploadTarget(localpath, FTP_CurrentDIR, FTPPath);
    if (localpath.isEmpty() || target.name.isEmpty())
        return {};
    FtpEndpoint endpoint = ftpEndpointFromServerText(FTP_Server, FTP_UserName, FTP_Password, FTP_PassiveMode);
    endpoint.limits = options.limits;
    endpoint.abort = options.abort;
    QString message;
    int failures = 0;
    for (;;) {
        FtpClient client(endpoint);
        const bool opened = client.open();
        if (opened && client.putFile(localpath, target.path)) {
            IsSUCCESSFULL = true;
            return QStringLiteral("файл успешно загружен на FTP-сервер (") + target.path + u')';
        }
        message = client.lastError();
        ++failures;
        if (opened && failures <= 2 && !target.folder.isEmpty())
            makeFoldersStepByStep(client, target.folder, options);
        client.close();
        if (failures >= options.maximalAttempts || message.startsWith(u"530") ||
            (options.abort && options.abort->load()))
            return message;
        sleepInSteps(options.retryPauseMs, options.abort);
    }
}

void cleanFtpSettings(FtpSettings& settings) {
    settings.userName = text::ALLSpacesClear(settings.userName);
    settings.password = text::ALLSpacesClear(settings.password);
    settings.server = text::ALLSpacesClear(settings.server);
    settings.folder = text::ALLSpacesClear(settings.folder);
}

QString testFtpConnection(const FtpSettings& settings, const TransferLimits& limits) {
    if (settings.server.isEmpty())
        return kFtpNoServerMessage;
    FtpEndpoint endpoint = ftpEndpointFromServerText(settings.server, settings.userName, settings.password,
                                                     settings.passiveMode);
    endpoint.limits = limits;
    FtpClient client(endpoint);
    if (!client.open())
        return client.lastError();
    if (!settings.folder.isEmpty() && !client.changeCurrentDir(settings.folder))
        return client.lastError();
    return kFtpConnectedMessage;
}

} // namespace gridora::web
