/*
 * Replies are set up from the test's thread and served by a Host object living on the server's own
 * thread. A new connection goes to serve(), which collects the request head; answer() counts it,
 * picks the reply and writes the headers, and sendPieces() writes the body and closes. The routes
 * and counters are shared by both threads under one mutex. Starting and stopping are blocking
 * calls into the server's thread, because the sockets belong there.
 */
#pragma once

// A small HTTP server on 127.0.0.1 for tests and benchmarks, running its own event loop on its own
// thread so that blocking clients can be tested from the calling thread. Every path answers as routed:
// a status, headers and a body, optionally sent in pieces with pauses, cut short, or never finished.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <memory>

class LoopbackHttpServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // A value above the body's size makes a reply that is cut short: with 100 declared and 10
        // bytes of body, the connection closes after the 10.
        qint64 declaredLength = -1; // Content-Length sent; -1: the body's length
        int pieces = 1;             // the body is sent in this many pieces...
        int pauseMs = 0;            // ...with this pause before each
        bool stall = false;         // headers only, then silence until the server stops
    };

    LoopbackHttpServer() {
        thread_.start();
        host_ = new Host(this);
        host_->moveToThread(&thread_);
        // Blocks until listen() has run on the other thread, so port_ is set before the
        // constructor returns and port() reads it without the lock. The thread has to be started
        // first, or this call would wait forever.
        QMetaObject::invokeMethod(host_, &Host::listen, Qt::BlockingQueuedConnection);
    }
    ~LoopbackHttpServer() {
        // The sockets are closed on the thread that owns them. The host is deleted only after that
        // thread has ended, when no event can still be delivered to it.
        QMetaObject::invokeMethod(host_, &Host::shutDown, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
        delete host_;
    }

    void route(const QByteArray& path, Reply reply) {
        QMutexLocker lock(&mutex_);
        routes_.insert(path, std::move(reply));
    }
    // The same reply for every path that begins with `prefix` and is not routed itself.
    void routePrefix(const QByteArray& prefix, Reply reply) {
        // The first matching prefix in the order of adding wins, so "/a/b" has to be added before
        // "/a".
        QMutexLocker lock(&mutex_);
        prefixes_.append({prefix, std::move(reply)});
    }
    quint16 port() const { return port_; }
    QString url(const QString& path) const {
        // The path is filled in last, so a sequence such as %20 in it is not taken for a
        // placeholder.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }
    int hits(const QByteArray& path) const {
        QMutexLocker lock(&mutex_);
        return hits_.value(path);
    }
    int totalHits() const {
        QMutexLocker lock(&mutex_);
        int n = 0;
        for (int h : hits_)
            n += h;
        return n;
    }
    QByteArray lastUserAgent() const {
        QMutexLocker lock(&mutex_);
        return lastUserAgent_;
    }
    QList<QByteArray> requestedPaths() const {
        QMutexLocker lock(&mutex_);
        return requested_;
    }
    // The most connections that were open at the same time.
    int maxOpenConnections() const {
        QMutexLocker lock(&mutex_);
        return maxOpen_;
    }

private:
    class Host : public QObject {
    public:
        explicit Host(LoopbackHttpServer* owner) : owner_(owner) {}
        void listen() {
            server_ = new QTcpServer(this);
            // Port 0 lets the system choose a free port, so servers running at once do not
            // collide.
            server_->listen(QHostAddress::LocalHost, 0);
            owner_->port_ = server_->serverPort();
            connect(server_, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket* socket = server_->nextPendingConnection())
                    serve(socket);
            });
        }
        void shutDown() {
            for (QTcpSocket* s : findChildren<QTcpSocket*>())
                s->abort();
            delete server_;
            server_ = nullptr;
        }

    private:
        void serve(QTcpSocket* socket) {
            socket->setParent(this);
            // Headers and body go out as written, not held back for the client's acknowledgements.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // A request may arrive over several reads, so its bytes gather here until the blank
            // line that ends the head.
            auto request = std::make_shared<QByteArray>();
            {
                QMutexLocker lock(&owner_->mutex_);
                owner_->maxOpen_ = std::max(owner_->maxOpen_, ++owner_->open_);
            }
            // The count falls when the socket object is destroyed, slightly later than the
            // disconnection, since deleteLater waits for the event loop.
            connect(socket, &QObject::destroyed, this, [this] {
                QMutexLocker lock(&owner_->mutex_);
                --owner_->open_;
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll());
                const qsizetype end = request->indexOf("\r\n\r\n");
                if (end < 0 || request->isEmpty())
                    return;
                const QByteArray head = request->left(end);
                request->clear();
                answer(socket, head);
            });
        }
        void answer(QTcpSocket* socket, const QByteArray& head) {
            const QList<QByteArray> lines = head.split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            // The target is kept as sent, query included: "GET /a?x=1 HTTP/1.1" gives "/a?x=1",
            // which "/a" matches only as a prefix.
            const QByteArray path = first.value(1);
            Reply reply;
            {
                // The reply is copied out under the lock, so a slow or paused send does not hold
                // up route() or the counters.
                QMutexLocker lock(&owner_->mutex_);
                owner_->hits_[path] += 1;
                owner_->requested_.append(path);
                for (const QByteArray& line : lines)
                    if (line.toLower().startsWith("user-agent:"))
                        owner_->lastUserAgent_ = line.mid(11).trimmed();
                if (owner_->routes_.contains(path)) {
                    reply = owner_->routes_.value(path);
                } else {
                    reply.status = 404;
                    reply.body = "not found";
                    for (const auto& [prefix, r] : owner_->prefixes_)
                        if (path.startsWith(prefix)) {
                            reply = r;
                            break;
                        }
                }
            }
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
            for (const auto& [name, value] : reply.headers)
                out += name + ": " + value + "\r\n";
            const qint64 length = reply.declaredLength >= 0 ? reply.declaredLength : reply.body.size();
            out += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
            socket->write(out);
            // The connection stays open here, so the client waits until it gives up or shutDown()
            // aborts the socket.
            if (reply.stall)
                return;
            sendPieces(socket, reply, 0);
        }
        // The guarded pointer turns null if the client leaves and the socket is deleted during a
        // pause, which ends the sending.
        void sendPieces(QPointer<QTcpSocket> socket, const Reply& reply, int piece) {
            if (!socket)
                return;
            const int pieces = std::max(1, reply.pieces);
            if (piece >= pieces) {
                // Bytes still waiting to be written go out before the connection closes.
                socket->disconnectFromHost();
                return;
            }
            auto send = [this, socket, reply, piece, pieces] {
                if (!socket)
                    return;
                const qsizetype size = reply.body.size();
                // Computing both bounds from the whole size leaves no gap or overlap: 10 bytes in
                // 3 pieces go out as 0–3, 3–6 and 6–10.
                const qsizetype from = size * piece / pieces;
                const qsizetype to = size * (piece + 1) / pieces;
                socket->write(reply.body.mid(from, to - from));
                sendPieces(socket, reply, piece + 1);
            };
            if (reply.pauseMs > 0)
                QTimer::singleShot(reply.pauseMs, this, send);
            else
                send();
        }

        LoopbackHttpServer* owner_;
        QTcpServer* server_ = nullptr;
    };

    QThread thread_;
    Host* host_ = nullptr;
    quint16 port_ = 0;
    mutable QMutex mutex_;
    QHash<QByteArray, Reply> routes_;
    QList<QPair<QByteArray, Reply>> prefixes_;
    QHash<QByteArray, int> hits_;
    int open_ = 0;
    int maxOpen_ = 0;
    QList<QByteArray> requested_;
    QByteArray lastUserAgent_;
};
