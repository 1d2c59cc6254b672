#pragma once

#include "app/form_poster.h"
#include "text/form_request.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QFile;

// The program's one client of HTTP and FTP servers, over libcurl. Each call or client object uses its
// own connection, so any thread may use its own; environment proxies are never used.

namespace gridora::web {

// Limits of one connection: how long connecting may take, and how long a transfer or a wait for a
// server's reply may go on without a single byte before it is broken off.
struct TransferLimits {
    int connectTimeoutMs = 30000;
    int stallTimeoutSec = 60;
};

struct HttpGetOptions {
    QString userAgent;
    QString proxy; // "host:port"; empty: a direct connection
    TransferLimits limits;
    int totalTimeoutMs = 0;                  // the whole transfer, whatever the server does; 0: no limit
    const std::atomic_bool* abort = nullptr; // a set flag breaks the transfer off at once
};

struct HttpGetResult {
    bool complete = false;  // the whole body arrived (a cut body or a broken connection is not complete)
    long status = 0;        // of the last response, after redirects
    qint64 bytes = 0;       // body bytes handed to the consumer
    QByteArray contentType; // the Content-Type header of the last response (empty without one)
    QString error;          // why the transfer failed
};

// Receives the body of a response in pieces: the status of the response, and the bytes. Returning false
// breaks the transfer off.
using HttpBodyConsumer = std::function<bool(long status, const char* data, qsizetype size)>;

// GETs an address (as encodeUrlForRequest gives it), following redirects.
HttpGetResult httpGet(const QByteArray& url, const HttpGetOptions& options, const HttpBodyConsumer& consume);

struct HttpPostOptions {
    QString userAgent;
    TransferLimits limits;
    int totalTimeoutMs = 120000;       // the whole exchange, whatever the server does
    qsizetype maxBodyBytes = 64 << 20; // a longer answer fails
    const std::atomic_bool* abort = nullptr;
};

struct HttpPostResult {
    bool complete = false; // a whole response arrived (of any status)
    long status = 0;       // of the last response, after redirects
    QByteArray body;
    QString error; // why the exchange failed
};

// POSTs a form request (text/form_request.h) to an address (as encodeUrlForRequest gives it), following
// redirects: as multipart form data when it holds a file (fields and text parts in its character set,
// files read from disk), otherwise its form body with its content type. Blocking; any thread.
HttpPostResult httpPostForm(const QByteArray& url, const text::FormRequest& request,
                            const HttpPostOptions& options);

// The program's form poster (app/form_poster.h) over httpPostForm: the call's time-outs and stop flag,
// a status of 400 or more counted as a failure.
app::FormPoster curlFormPoster();

// Where an FTP client connects and how.
struct FtpEndpoint {
    QString host;
    int port = 21;
    // TLS: on port 990 the connection is TLS from the start, on any other port the session asks for it
    // (AUTH TLS) and fails without it. Server certificates are not checked.
    bool tls = false;
    bool passive = false;
    QString userName;
    QString password;
    TransferLimits limits;
    // A set flag breaks off a connection, a command or the sending of a file at once. A file whose every
    // byte has gone out waits for the server's answer, for two seconds after the flag was seen: the server
    // may have it whole by then and keeps it whatever the client does, so its answer tells whether the
    // upload succeeded; without one the upload fails with kFtpNotConfirmedMessage.
    const std::atomic_bool* abort = nullptr;
    // A set flag breaks off that wait too (the program is closing).
    const std::atomic_bool* breakOff = nullptr;
};

// An FTP session: open (connect and log in), then any number of commands on the same connection.
// Every failing call leaves its reason in lastError(): the server's reply line when the server refused
// (so it begins with the reply code, "530 ..."), else the connection's error text.
class FtpClient {
public:
    explicit FtpClient(FtpEndpoint endpoint);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    bool open();
    // Uploads a local file; remotePath is absolute ("/folder/name") or relative to the login folder.
    // `sentWhole` is told when the server's side has every byte and the upload waits for its reply.
    bool putFile(const QString& localPath, const QString& remotePath,
                 const std::function<void()>& sentWhole = {});
    // Uploads an open local file from its start.
    bool putFile(QFile& file, const QString& remotePath, const std::function<void()>& sentWhole = {});
    bool makeDir(const QString& remotePath);
    bool changeCurrentDir(const QString& remotePath);
    // True when the server has a file (not a folder) at remotePath: it tells the file's size (SIZE), which
    // it refuses for a folder or a path that is not there. The current folder stays as it was.
    bool isFile(const QString& remotePath);
    void close();

    bool isOpen() const { return loggedIn_; }
    // Whether the server ever sent a reply line (its greeting at least) since the client was made.
    bool answered() const { return answered_; }
    // Whether some bytes of a file went out to the server in the last putFile.
    bool fileBytesSent() const { return fileBytesSent_; }
    QString lastError() const { return lastError_; }

    struct Session; // the connection's curl state

private:
    bool perform(const QString& what);
    // One command on the open session, with no transfer.
    bool command(const QByteArray& line);

    FtpEndpoint endpoint_;
    QByteArray baseUrl_; // scheme, host and port
    std::unique_ptr<Session> session_;
    bool loggedIn_ = false;
    bool answered_ = false;
    bool fileBytesSent_ = false;
    QString lastError_;
};

// Why an upload failed that a stop broke off after its every byte went out.
inline const QString kFtpNotConfirmedMessage =
    QStringLiteral("Сервер не подтвердил получение файла в течение 2 с после остановки: загрузка прервана");

// The path of an FTP address: every character but letters, digits, "/", "-", "_", "." and "~" as percent
// codes of its UTF-8 bytes; a leading "/" (an absolute path) as "%2F" after the address's own "/".
QByteArray ftpUrlPath(const QString& remotePath);

} // namespace gridora::web
