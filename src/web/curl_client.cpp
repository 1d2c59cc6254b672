#include "web/curl_client.h"

#include "app/curl_error_text.h"
#include "app/folder_handle.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <thread>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <linux/sockios.h>
#endif

namespace gridora::web {

namespace {

void ensureCurlInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

int abortCheck(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* abort = static_cast<const std::atomic_bool*>(flag);
    return abort && abort->load(std::memory_order_relaxed) ? 1 : 0;
}

void applyCommonOptions(CURL* h, const TransferLimits& limits, const std::atomic_bool* abort,
                        char* errorBuffer) {
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(limits.stallTimeoutSec));
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &abortCheck);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(abort));
}

// An HTTP(S) address with its redirects (to HTTP(S) only) and the user agent; both texts must outlive the
// transfer.
void applyHttpTarget(CURL* h, const QByteArray& url, const QByteArray& agent) {
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent.constData());
}

QString curlErrorText(CURLcode code, const char* errorBuffer) {
    return app::curlErrorText(int(code), QString::fromUtf8(errorBuffer));
}

struct HttpTransfer {
    CURL* handle;
    const HttpBodyConsumer* consume;
    qint64 bytes = 0;
    bool refused = false;
};

size_t httpWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    const size_t total = size * count;
    long status = 0;
    curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
    if (!(*t->consume)(status, data, qsizetype(total))) {
        t->refused = true;
        return 0;
    }
    t->bytes += qint64(total);
    return total;
}

} // namespace

HttpGetResult httpGet(const QByteArray& url, const HttpGetOptions& options, const HttpBodyConsumer& consume) {
    ensureCurlInitialised();
    HttpGetResult result;
    CURL* h = curl_easy_init();
    if (!h) {
        result.error = app::curlErrorText(CURLE_FAILED_INIT);
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpTransfer transfer{h, &consume};
    const QByteArray agent = options.userAgent.toUtf8();
    // An empty proxy text switches off the proxies of the environment too.
    const QByteArray proxy = options.proxy.toUtf8();
    applyHttpTarget(h, url, agent);
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &httpWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    applyCommonOptions(h, options.limits, options.abort, errorBuffer);
    if (options.totalTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    const char* contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        result.contentType = QByteArray(contentType);
    result.bytes = transfer.bytes;
    result.complete = code == CURLE_OK;
    if (!result.complete)
        result.error = transfer.refused ? QStringLiteral("Ответ не принят: передача прервана")
                                        : curlErrorText(code, errorBuffer);
    curl_easy_cleanup(h);
    return result;
}

namespace {

struct PostTransfer {
    QByteArray* body;
    qsizetype maxBytes;
    bool tooLong = false;
};

size_t postWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<PostTransfer*>(user);
    const size_t total = size * count;
    if (t->body->size() + qsizetype(total) > t->maxBytes) {
        t->tooLong = true;
        return 0;
    }
    t->body->append(data, qsizetype(total));
    return total;
}

// The multipart body of a request with files: one part per field, file and text part, in order.
curl_mime* multipartOf(CURL* h, const text::FormRequest& request) {
    curl_mime* mime = curl_mime_init(h);
    for (const text::FormRequestPart& part : request.parts) {
        curl_mimepart* p = curl_mime_addpart(mime);
        const QByteArray name = request.encoded(part.name);
        switch (part.kind) {
        case text::FormRequestPart::Kind::Field: {
            const QByteArray value = request.encoded(part.value);
            curl_mime_name(p, name.constData());
            curl_mime_data(p, value.constData(), size_t(value.size()));
            break;
        }
        case text::FormRequestPart::Kind::File:
            curl_mime_name(p, name.constData());
            curl_mime_filedata(p, QFile::encodeName(part.value).constData());
            break;
        case text::FormRequestPart::Kind::Text: {
            const QByteArray value = request.encoded(part.value);
            curl_mime_data(p, value.constData(), size_t(value.size()));
            curl_mime_type(p, request.isUtf8() ? "text/plain; charset=utf-8" : "text/plain");
            break;
        }
        }
    }
    return mime;
}

} // namespace

HttpPostResult httpPostForm(const QByteArray& url, const text::FormRequest& request,
                            const HttpPostOptions& options) {
    ensureCurlInitialised();
    HttpPostResult result;
    // A file to send that is missing fails the request before anything is sent: left to libcurl, the read
    // error could come after a server that answers early had already taken the request as complete.
    for (const text::FormRequestPart& part : request.parts) {
        const QFileInfo file(part.value);
        if (part.kind == text::FormRequestPart::Kind::File && !(file.isFile() && file.isReadable())) {
            result.error = QStringLiteral("Не удалось прочитать файл для отправки: %1").arg(part.value);
            return result;
        }
    }
    CURL* h = curl_easy_init();
    if (!h) {
        result.error = app::curlErrorText(CURLE_FAILED_INIT);
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    PostTransfer transfer{&result.body, options.maxBodyBytes};
    const QByteArray agent = options.userAgent.toUtf8();
    applyHttpTarget(h, url, agent);
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(options.totalTimeoutMs));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &postWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    applyCommonOptions(h, options.limits, options.abort, errorBuffer);

    // No "Expect: 100-continue" round trip before a larger body.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    curl_mime* mime = nullptr;
    QByteArray body;
    if (request.hasFiles()) {
        mime = multipartOf(h, request);
        curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
    } else {
        body = request.formBody();
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentTypeHeader()).constData());
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl_easy_perform(h);
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.status);
    result.complete = code == CURLE_OK;
    if (!result.complete) {
        result.error = transfer.tooLong ? QStringLiteral("Ответ длиннее %1 байт").arg(options.maxBodyBytes)
                                        : curlErrorText(code, errorBuffer);
        result.body.clear();
    }
    curl_easy_cleanup(h);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    return result;
}

app::FormPoster curlFormPoster() {
    return [](const app::FormPostCall& call) {
        HttpPostOptions options;
        options.userAgent = call.userAgent;
        options.limits.connectTimeoutMs = call.connectTimeoutMs;
        options.limits.stallTimeoutSec = std::max(1, call.totalTimeoutMs / 1000);
        options.totalTimeoutMs = call.totalTimeoutMs;
        options.abort = call.stop;
        HttpPostResult result = httpPostForm(call.url, call.request, options);
        app::FormPostAnswer answer;
        if (!result.complete) {
            answer.error = result.error;
        } else if (result.status >= 400) {
            answer.error = QStringLiteral("HTTP %1").arg(result.status);
        } else {
            answer.ok = true;
            answer.body = std::move(result.body);
        }
        return answer;
    };
}

QByteArray ftpUrlPath(const QString& remotePath) {
    QString path = remotePath;
    QByteArray out = "/";
    if (path.startsWith(u'/')) {
        out += "%2F";
        path.remove(0, 1);
    }
    out += path.toUtf8().toPercentEncoding("/-_.~");
    return out;
}

// One curl handle per session: curl keeps its connection open between the calls.
struct FtpClient::Session {
    CURL* handle = nullptr;
    curl_slist* commands = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray lastReply; // the last complete reply line of the server
    bool sawLogin = false;
    QFile* upload = nullptr;
    // The data connection of the upload in progress; CURL_SOCKET_BAD before it opens and once it closed.
    curl_socket_t uploadSocket = CURL_SOCKET_BAD;
    // Which socket that is (its device and inode; both 0: unknown). In active mode the connection is one
    // libcurl accepted, and libcurl closes those without the close callback, so the number may later name
    // another socket.
    quint64 uploadSocketDevice = 0;
    quint64 uploadSocketInode = 0;
    // The control connection (CURL_SOCKET_BAD once it closed): where the server's reply comes.
    curl_socket_t controlSocket = CURL_SOCKET_BAD;
    bool answered = false; // the server sent a reply line on the control connection
    bool plainData = true; // the data connections are not TLS
    bool uploading = false;
    bool uploadBegun = false; // some bytes of the file were handed to the data connection
    bool uploadSent = false;  // every byte of the file acknowledged by the server's side
    bool uploadReset = false; // the upload's data connection was reset: the server cannot have the file whole
    bool uploadEnded = false; // this side told the server the file's end itself (and waits for its reply)
    bool uploadReplied = false; // the server's reply about the file came
    bool notConfirmed = false;  // broken off: no reply within the grace after a stop
    bool replyLate = false;     // broken off: no reply within the stall limit
    const std::atomic_bool* stop = nullptr;
    const std::atomic_bool* breakOff = nullptr;
    std::chrono::steady_clock::time_point stopSeen{}; // when the upload first saw the stop (epoch: not yet)
    int stallTimeoutSec = 60;
    const std::function<void()>* sentWhole = nullptr;

    ~Session() {
        curl_slist_free_all(commands);
        if (handle)
            curl_easy_cleanup(handle);
    }
    void setCommand(const QByteArray& command) {
        curl_slist_free_all(commands);
        commands = command.isEmpty() ? nullptr : curl_slist_append(nullptr, command.constData());
        curl_easy_setopt(handle, CURLOPT_QUOTE, commands);
    }
};

namespace {

int ftpDebug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* session = static_cast<FtpClient::Session*>(user);
    session->answered = true;
    const QByteArray lines(data, qsizetype(size));
    for (const QByteArray& raw : lines.split('\n')) {
        const QByteArray line = raw.trimmed();
        // A final reply line: three digits and a space ("230 Login successful.").
        if (line.size() >= 4 && std::isdigit(uchar(line[0])) && std::isdigit(uchar(line[1])) &&
            std::isdigit(uchar(line[2])) && line[3] == ' ') {
            session->lastReply = line;
            if (line.startsWith("230"))
                session->sawLogin = true;
            if (session->uploading && session->uploadSent && line[0] != '1')
                session->uploadReplied = true;
        }
    }
    return 0;
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

// The device and inode of a socket; false where the number names no socket or the system does not tell.
bool socketIdentity([[maybe_unused]] curl_socket_t socket, quint64& device, quint64& inode) {
#ifdef _WIN32
    return false;
#else
    struct stat status;
    if (::fstat(socket, &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    device = quint64(status.st_dev);
    inode = quint64(status.st_ino);
    return true;
#endif
}

// Keeps the data connection an upload opens (in active mode, the one the server's call is accepted on),
// and the control connection (the one opened while no upload is going on).
int noteUploadSocket(void* user, curl_socket_t socket, curlsocktype purpose) {
    auto* session = static_cast<FtpClient::Session*>(user);
    if (!session->uploading && purpose == CURLSOCKTYPE_IPCXN)
        session->controlSocket = socket;
    if (session->uploading && (purpose == CURLSOCKTYPE_IPCXN || purpose == CURLSOCKTYPE_ACCEPT)) {
        session->uploadSocket = socket;
        if (!socketIdentity(socket, session->uploadSocketDevice, session->uploadSocketInode))
            session->uploadSocketDevice = session->uploadSocketInode = 0;
    }
    return CURL_SOCKOPT_OK;
}

bool isSet(const std::atomic_bool* flag) {
    return flag && flag->load(std::memory_order_relaxed);
}

// How many bytes sent on a connection its peer has not acknowledged; -1 when the system does not tell.
long unacknowledgedBytes([[maybe_unused]] curl_socket_t socket) {
#ifdef __linux__
    int queued = 0;
    if (ioctl(socket, SIOCOUTQ, &queued) == 0)
        return queued;
#endif
    return -1;
}

// The connection's closing resets it: what it still holds to send is dropped rather than delivered.
void resetOnClose(curl_socket_t socket) {
    const linger abortive{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abortive), sizeof abortive);
}

using Clock = std::chrono::steady_clock;

// How long after a stop the server may still confirm a file whose every byte went out. Its side may hold the
// whole file unread (a slow server takes it from its receive buffer at its own pace), and only its reply
// tells whether it keeps it; waiting longer would let a slow server hold a stop for minutes.
constexpr auto kStopGrace = std::chrono::seconds(2);

// True once the grace after a stop has run out; the first call that sees the stop starts it.
bool stopGraceOver(FtpClient::Session& session) {
    if (!isSet(session.stop))
        return false;
    const auto now = Clock::now();
    if (session.stopSeen == Clock::time_point{})
        session.stopSeen = now;
    return now - session.stopSeen >= kStopGrace;
}

// Whether anything (a reply, the connection's end, an error) comes on a socket within `ms`.
bool arrivesWithin(curl_socket_t socket, int ms) {
#ifdef _WIN32
    WSAPOLLFD watched{socket, POLLRDNORM, 0};
    return WSAPoll(&watched, 1, ms) != 0;
#else
    pollfd watched{socket, POLLIN, 0};
    int got = 0;
    do
        got = ::poll(&watched, 1, ms);
    while (got < 0 && errno == EINTR);
    return got != 0;
#endif
}

void endSending(curl_socket_t socket) {
#ifdef _WIN32
    ::shutdown(socket, SD_SEND);
#else
    ::shutdown(socket, SHUT_WR);
#endif
}

enum class ReplyWait { Arrived, NotConfirmed, BrokenOff, Late };

// Waits in short steps for the server's reply about an upload whose every byte went out and whose end the
// server was told: until something comes on the control connection, the grace after a stop runs out,
// breakOff is set or nothing came for the stall limit.
ReplyWait waitForReply(FtpClient::Session& session) {
    const auto start = Clock::now();
    for (;;) {
        if (session.uploadReplied || arrivesWithin(session.controlSocket, 20))
            return ReplyWait::Arrived;
        if (isSet(session.breakOff))
            return ReplyWait::BrokenOff;
        if (stopGraceOver(session))
            return ReplyWait::NotConfirmed;
        if (Clock::now() - start >= std::chrono::seconds(session.stallTimeoutSec))
            return ReplyWait::Late;
    }
}

// Gives an upload up: its data connection, when still open, is reset, so that it ends as a failed transfer
// for the server and whatever it still holds is dropped.
void giveUpUpload(FtpClient::Session& session, curl_socket_t socket, ReplyWait why) {
    if (socket != CURL_SOCKET_BAD)
        resetOnClose(socket);
    session.uploadReset = session.uploadReset || !session.uploadSent;
    session.notConfirmed = why == ReplyWait::NotConfirmed;
    session.replyLate = why == ReplyWait::Late;
}

// Waits for the server's reply (see waitForReply); without one the upload is given up. True when it came.
bool replyCameOrGiveUp(FtpClient::Session& session, curl_socket_t socket) {
    const ReplyWait reply = waitForReply(session);
    if (reply == ReplyWait::Arrived)
        return true;
    giveUpUpload(session, socket, reply);
    return false;
}

// The end of an upload's data connection is the end of the file for the server, and whatever this side
// still holds to send reaches it after a close. So once every byte of the file is handed to the connection
// (libcurl asks for more and the file has no more), and before it closes, the upload waits until the
// server's side has every byte; a stop meanwhile resets it instead, so that the server cannot end up with
// the whole file while the upload counts as failed. Waiting ends when nothing is acknowledged for the stall
// limit. Settled once: at the file's end, or at the close where libcurl closes before it.
void settleUpload(FtpClient::Session& session, curl_socket_t socket) {
    if (session.uploadSent || session.uploadReset)
        return;
    long left = unacknowledgedBytes(socket);
    auto lastProgress = Clock::now();
    while (left > 0 && !isSet(session.stop) && !isSet(session.breakOff) &&
           Clock::now() - lastProgress < std::chrono::seconds(session.stallTimeoutSec)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const long now = unacknowledgedBytes(socket);
        if (now < left)
            lastProgress = Clock::now();
        left = now;
    }
    if (left > 0) {
        resetOnClose(socket);
        session.uploadReset = true;
    } else {
        session.uploadSent = true;
        if (session.sentWhole && *session.sentWhole)
            (*session.sentWhole)();
    }
}

// Reads the file to upload; at its end the upload is settled while the connection is still open. A plain
// data connection is then ended here and the server's reply waited for in short steps, so that a stop is
// seen at once (libcurl waits for the reply in steps of a second; a TLS connection's end is libcurl's to
// send).
size_t ftpRead(char* buffer, size_t size, size_t count, void* user) {
    auto* session = static_cast<FtpClient::Session*>(user);
    const qint64 got = session->upload->read(buffer, qint64(size * count));
    if (got < 0)
        return CURL_READFUNC_ABORT;
    session->uploadBegun = session->uploadBegun || got > 0;
    const curl_socket_t socket = session->uploadSocket;
    if (got > 0 || socket == CURL_SOCKET_BAD)
        return size_t(got);
    settleUpload(*session, socket);
    if (session->uploadReset)
        return CURL_READFUNC_ABORT;
    if (!session->uploadSent || !session->plainData || session->uploadEnded ||
        session->controlSocket == CURL_SOCKET_BAD)
        return 0;
    endSending(socket);
    session->uploadEnded = true;
    return replyCameOrGiveUp(*session, socket) ? 0 : CURL_READFUNC_ABORT;
}

// A connection libcurl accepted (active mode) it closes without the close callback; the socket's number
// then names nothing or another socket, which is never asked about this upload.
void forgetUploadSocketClosedUntold(FtpClient::Session& session) {
    if (session.uploadSocket == CURL_SOCKET_BAD ||
        (session.uploadSocketDevice == 0 && session.uploadSocketInode == 0))
        return;
    quint64 device = 0, inode = 0;
    if (!socketIdentity(session.uploadSocket, device, inode) || device != session.uploadSocketDevice ||
        inode != session.uploadSocketInode)
        session.uploadSocket = CURL_SOCKET_BAD;
}

int closeSocket(void* user, curl_socket_t socket) {
    auto* session = static_cast<FtpClient::Session*>(user);
    if (socket == session->uploadSocket) {
        settleUpload(*session, socket);
        session->uploadSocket = CURL_SOCKET_BAD;
    }
    if (socket == session->controlSocket)
        session->controlSocket = CURL_SOCKET_BAD;
#ifdef _WIN32
    return closesocket(socket);
#else
    return ::close(socket);
#endif
}

// A stop breaks an upload off at once while the server cannot have the whole file yet (see
// settleUpload). Once its side has acknowledged every byte, the server may keep the file whatever this side
// does, so its reply decides; it has the grace after the stop to give it, then the upload is given up as not
// confirmed. breakOff ends an upload at once, whatever its state.
int uploadAbortCheck(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* session = static_cast<FtpClient::Session*>(user);
    forgetUploadSocketClosedUntold(*session);
    const curl_socket_t socket = session->uploadSocket;
    // What is broken off is reset before libcurl closes it: a connection it accepted it closes without the
    // close callback, and a graceful close would still deliver what the connection holds.
    const auto breakOff = [&] {
        if (socket != CURL_SOCKET_BAD && !session->uploadSent && unacknowledgedBytes(socket) != 0) {
            resetOnClose(socket);
            session->uploadReset = true;
        }
        return 1;
    };
    if (session->uploadReplied)
        return 0; // the server has answered: the upload is over, whatever comes now
    if (isSet(session->breakOff))
        return breakOff();
    if (!isSet(session->stop))
        return 0;
    // The reply decides within the grace after the stop; once it is over the upload is given up.
    const bool graceOver = stopGraceOver(*session);
    const auto withinGrace = [&] {
        if (!graceOver)
            return 0;
        giveUpUpload(*session, socket, ReplyWait::NotConfirmed);
        return 1;
    };
    if (!session->uploadSent) {
        if (socket == CURL_SOCKET_BAD)
            return 1; // nothing sent yet
        if (unacknowledgedBytes(socket) > 0)
            return breakOff();
        // Everything handed over is acknowledged (or the system does not tell): the file's end may be on its
        // way.
        return withinGrace();
    }
    // Every byte went out. Until the server is told the file's end (libcurl is about to close the
    // connection) there is no reply to wait for; after it, the reply is waited for here in short steps.
    const bool told = socket == CURL_SOCKET_BAD || session->uploadEnded;
    if (!told || session->controlSocket == CURL_SOCKET_BAD)
        return withinGrace();
    return replyCameOrGiveUp(*session, socket) ? 0 : 1;
}

} // namespace

FtpClient::FtpClient(FtpEndpoint endpoint) : endpoint_(std::move(endpoint)) {}

FtpClient::~FtpClient() {
    close();
}

bool FtpClient::perform(const QString& what) {
    Session& s = *session_;
    s.lastReply.clear();
    s.errorBuffer[0] = 0;
    const CURLcode code = curl_easy_perform(s.handle);
    loggedIn_ = loggedIn_ || s.sawLogin;
    answered_ = answered_ || s.answered;
    if (code == CURLE_OK)
        return true;
    long reply = 0;
    curl_easy_getinfo(s.handle, CURLINFO_RESPONSE_CODE, &reply);
    if (reply >= 400 && !s.lastReply.isEmpty())
        lastError_ = QString::fromUtf8(s.lastReply);
    else
        lastError_ = curlErrorText(code, s.errorBuffer);
    if (lastError_.isEmpty())
        lastError_ = what;
    return false;
}

bool FtpClient::open() {
    ensureCurlInitialised();
    close();
    lastError_.clear();
    // A folder or a page address typed as the server: no server is ever asked.
    if (endpoint_.host.isEmpty() || std::any_of(endpoint_.host.begin(), endpoint_.host.end(), [](QChar c) {
            return c == u'/' || c == u'\\' || c.isSpace();
        })) {
        lastError_ = QStringLiteral("Адрес сервера «") + endpoint_.host +
                     QStringLiteral("» — не имя и не IP-адрес сервера (папку на сервере указывают в поле "
                                    "«рабочая папка»)");
        return false;
    }
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    s.handle = curl_easy_init();
    if (!s.handle) {
        lastError_ = app::curlErrorText(CURLE_FAILED_INIT);
        return false;
    }
    CURL* h = s.handle;
    const bool implicitTls = endpoint_.tls && endpoint_.port == 990;
    const QByteArray base = QByteArray(implicitTls ? "ftps://" : "ftp://") +
                            QUrl::toPercentEncoding(endpoint_.host, ":[]") + ':' +
                            QByteArray::number(endpoint_.port);
    baseUrl_ = base;
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    const QByteArray user = endpoint_.userName.toUtf8();
    const QByteArray password = endpoint_.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    if (endpoint_.tls) {
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    // Active mode: the server connects back to the address of the control connection.
    curl_easy_setopt(h, CURLOPT_FTPPORT, endpoint_.passive ? nullptr : "-");
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(endpoint_.limits.stallTimeoutSec));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &discardBody);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &ftpDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, &noteUploadSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &s);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETFUNCTION, &closeSocket);
    curl_easy_setopt(h, CURLOPT_CLOSESOCKETDATA, &s);
    applyCommonOptions(h, endpoint_.limits, endpoint_.abort, s.errorBuffer);
    // Connecting and logging in only: no listing, no transfer.
    const QByteArray root = base + '/';
    curl_easy_setopt(h, CURLOPT_URL, root.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    if (perform(QStringLiteral("open")) && s.sawLogin)
        return true;
    if (lastError_.isEmpty())
        lastError_ = QStringLiteral("Не удалось войти на FTP-сервер");
    loggedIn_ = false;
    return false;
}

bool FtpClient::putFile(const QString& localPath, const QString& remotePath,
                        const std::function<void()>& sentWhole) {
    if (!session_ || !loggedIn_) {
        lastError_ = QStringLiteral("Нет подключения к FTP-серверу");
        return false;
    }
    // A regular file only, never waited on: a pipe at the name would hold the upload for ever.
    QFile file;
    if (!app::openRegularFile(localPath, file)) {
        lastError_ = QStringLiteral("Не удалось открыть файл для загрузки на FTP: ") + localPath +
                     QStringLiteral(" (файла нет, он не читается или это не обычный файл)");
        return false;
    }
    return putFile(file, remotePath, sentWhole);
}

bool FtpClient::putFile(QFile& file, const QString& remotePath, const std::function<void()>& sentWhole) {
    if (!session_ || !loggedIn_) {
        lastError_ = QStringLiteral("Нет подключения к FTP-серверу");
        return false;
    }
    if (!file.seek(0)) {
        lastError_ =
            QStringLiteral("Не удалось прочитать файл для загрузки на FTP (") + file.errorString() + u')';
        return false;
    }
    Session& s = *session_;
    CURL* h = s.handle;
    const QByteArray url = baseUrl_ + ftpUrlPath(remotePath);
    s.setCommand({});
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &ftpRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &s);
    // No size: libcurl then asks for more until the file has no more, and that last ask is where the upload
    // is settled while its connection is still open (with a size it stops asking and closes at once).
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(-1));
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &uploadAbortCheck);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);
    s.upload = &file;
    s.uploading = true;
    s.uploadBegun = false;
    s.uploadSent = false;
    s.uploadReset = false;
    s.uploadEnded = false;
    s.uploadReplied = false;
    s.notConfirmed = false;
    s.replyLate = false;
    s.stopSeen = {};
    s.plainData = !endpoint_.tls;
    s.uploadSocket = CURL_SOCKET_BAD;
    s.stop = endpoint_.abort;
    s.breakOff = endpoint_.breakOff;
    s.stallTimeoutSec = std::max(1, endpoint_.limits.stallTimeoutSec);
    s.sentWhole = &sentWhole;
    fileBytesSent_ = false;
    bool ok = perform(QStringLiteral("put"));
    fileBytesSent_ = s.uploadBegun;
    s.sentWhole = nullptr;
    s.uploading = false;
    s.upload = nullptr;
    s.uploadSocket = CURL_SOCKET_BAD;
    if (s.notConfirmed) {
        ok = false;
        lastError_ = kFtpNotConfirmedMessage;
    } else if (s.replyLate) {
        ok = false;
        lastError_ = app::curlErrorText(CURLE_OPERATION_TIMEDOUT, QStringLiteral("FTP response timeout"));
    } else if (ok && s.uploadReset) {
        // The server took the reset for the end of the file and confirmed what it had.
        ok = false;
        lastError_ = QStringLiteral("Загрузка на FTP прервана");
    }
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &abortCheck);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(endpoint_.abort));
    curl_easy_setopt(h, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(h, CURLOPT_READDATA, nullptr);
    return ok;
}

bool FtpClient::command(const QByteArray& line) {
    if (!session_ || !loggedIn_) {
        lastError_ = QStringLiteral("Нет подключения к FTP-серверу");
        return false;
    }
    Session& s = *session_;
    const QByteArray root = baseUrl_ + '/';
    curl_easy_setopt(s.handle, CURLOPT_URL, root.constData());
    curl_easy_setopt(s.handle, CURLOPT_NOBODY, 1L);
    s.setCommand(line);
    const bool ok = perform(QString::fromUtf8(line));
    s.setCommand({});
    return ok;
}

bool FtpClient::makeDir(const QString& remotePath) {
    return command("MKD " + remotePath.toUtf8());
}

bool FtpClient::changeCurrentDir(const QString& remotePath) {
    return command("CWD " + remotePath.toUtf8());
}

bool FtpClient::isFile(const QString& remotePath) {
    if (!session_ || !loggedIn_) {
        lastError_ = QStringLiteral("Нет подключения к FTP-серверу");
        return false;
    }
    Session& s = *session_;
    // Asking for the file's head only: the library sends TYPE I and SIZE, and transfers nothing.
    const QByteArray url = baseUrl_ + ftpUrlPath(remotePath);
    s.setCommand({});
    curl_easy_setopt(s.handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(s.handle, CURLOPT_NOBODY, 1L);
    if (!perform(QStringLiteral("SIZE")))
        return false;
    curl_off_t size = -1;
    return curl_easy_getinfo(s.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK && size >= 0;
}

void FtpClient::close() {
    session_.reset();
    loggedIn_ = false;
}

} // namespace gridora::web
