#pragma once

#include "web/curl_client.h"

#include <QString>
#include <functional>

namespace gridora::app {
class FolderHandle;
} // namespace gridora::app

namespace gridora::web {

// The FTP connection settings of the program (kept in the project files).
struct FtpSettings {
    QString userName;
    QString password; // kept in plain text, as the project files always have
    QString server;   // "[ftps://|ftp://]host[[PORT]port]"
    QString folder;   // the remote working folder
    bool passiveMode = false;

    bool operator==(const FtpSettings&) const = default;
};

// The server text without its scheme; `tls` tells whether it began with "ftps://" (any case).
QString PROCeedCLFTPSSettingsByFTPServerStr(const QString& FTPServerStr, bool& tls);

// The endpoint of a server text: scheme, host and the port after "[PORT]" (21 when it is no integer).
FtpEndpoint ftpEndpointFromServerText(const QString& FTP_Server, const QString& FTP_UserName,
                                      const QString& FTP_Password, bool FTP_PassiveMode);

// Where an upload goes: the remote file, and its folder (empty for a file in the root).
struct FtpRemoteTarget {
    QString path;
    QString folder;
    QString name; // empty: nothing to upload
};

// The remote file of an upload: FTPPath (folders written with "\" or "/"; empty or ending in a separator:
// the local file's name) below the working folder, with single "/" between the parts.
FtpRemoteTarget ftpUploadTarget(const QString& localpath, const QString& FTP_CurrentDIR,
                                const QString& FTPPath);

// Pauses and limits of an upload; the defaults are the program's, tests shorten them.
struct FtpUploadOptions {
    TransferLimits limits;
    // A set flag starts no further attempt and breaks the attempt in progress off at once, but for the
    // wait for the server's answer about a file whose every byte went out (see FtpEndpoint::abort).
    const std::atomic_bool* abort = nullptr;
    // A set flag breaks off that wait too (the program is closing).
    const std::atomic_bool* breakOff = nullptr;
    int retryPauseMs = 1000;
    int makeDirPauseMs = 300;
    int maximalAttempts = 5;
    // The local file's folder, opened: the file (the last part of the local path) is read through it, a
    // regular file only, never through a link; the upload fails when it is not so. Without it the upload
    // opens the local file's own folder itself.
    const app::FolderHandle* folder = nullptr;
    // Told, on the uploading thread, what the upload waits for now ("подключение к host:21, попытка 1
    // из 5", ...); told an empty text when the upload ends.
    std::function<void(const QString&)> onActivity;
};

// Why an upload did not succeed.
enum class FtpUploadFailure {
    None,          // it succeeded, or nothing was attempted
    Stopped,       // the abort flag broke it off while the file went out, before the server confirmed it
    StoppedUnsent, // the abort flag broke it off before any of the file went out (connecting, logging in)
    Unreachable, // no attempt got an answer from the server: no connection, an unknown host, no server there
                 // (also when the abort flag then came between two attempts)
    Failed,      // the server answered, and the file did not arrive (a refusal, a broken transfer)
};

// Uploads one local file, making the remote folders step by step after a failed first or second attempt;
// up to five attempts 1000 ms apart, ending at once when the login is refused ("530") or the abort flag
// is set. Returns the message: "файл успешно загружен на FTP-сервер (" + remote path + ")" on success,
// else the error of the last attempt (the server's reply line first); empty when nothing was attempted.
// `failure`, when given, is told why a failed upload failed.
QString UPLoadFileToFTP2(const QString& localpath, const QString& FTP_CurrentDIR, const QString& FTPPath,
                         const QString& FTP_Server, const QString& FTP_UserName, const QString& FTP_Password,
                         bool FTP_PassiveMode, bool& IsSUCCESSFULL, const FtpUploadOptions& options = {},
                         FtpUploadFailure* failure = nullptr);

// Sleeps WaitTime milliseconds as a run of 10 ms sleeps.
void MakeWait(int WaitTime);

inline const QString kFtpNoServerMessage = QStringLiteral("Сначала введите адрес сервера (host)!");
inline const QString kFtpUploadStoppedMessage = QStringLiteral("Загрузка на FTP остановлена");
inline const QString kFtpConnectedMessage = QStringLiteral("Подключение выполнено успешно!");

// The four texts of the settings cleaned as the connection test cleans them (every line trimmed).
void cleanFtpSettings(FtpSettings& settings);

inline const QString kFtpTestStoppedMessage = QStringLiteral("Проверка подключения прервана");

// The connection test of the settings window: connects, logs in and changes into the working folder
// when one is set. A working folder that cannot be entered passes when one of its parent folders can
// and no folder on the way is a file: the upload makes the missing folders itself, and the message says
// so after kFtpConnectedMessage. Returns a text beginning with kFtpConnectedMessage, or the text of the
// first error; kFtpNoServerMessage without a server; kFtpTestStoppedMessage when `stop` was set (it
// breaks the step in progress off at once). Blocks: the window runs it on a worker thread.
QString testFtpConnection(const FtpSettings& settings, const TransferLimits& limits = {},
                          const std::atomic_bool* stop = nullptr);
// Whether a message of testFtpConnection tells of a passed test.
bool ftpConnectionTestPassed(const QString& message);

} // namespace gridora::web
