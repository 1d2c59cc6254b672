#pragma once

// A TCP server on 127.0.0.1 that accepts every connection and never sends a byte: a server that does not
// answer. It lives on the test's thread and counts the connections as that thread's event loop takes them
// (the system completes each connection meanwhile, so a client never notices the difference).
#include <QCoreApplication>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

class SilentTcpServer {
public:
    SilentTcpServer() {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            ADD_FAILURE() << "the silent server did not listen: " << server_.errorString().toStdString();
    }

    quint16 port() const { return server_.serverPort(); }

    // The connections made so far; the sockets stay open, and silent, until the server goes.
    int connections() {
        QCoreApplication::processEvents();
        while (QTcpSocket* socket = server_.nextPendingConnection())
            sockets_.append(socket);
        return int(sockets_.size());
    }

    // Waits until `count` connections were made; false when none came within `timeoutMs`.
    bool waitForConnections(int count, int timeoutMs = 60000) {
        return QTest::qWaitFor([this, count] { return connections() >= count; }, timeoutMs);
    }

private:
    QTcpServer server_;
    QList<QTcpSocket*> sockets_; // children of the server
};
