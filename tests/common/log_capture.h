/*
 * Qt's process-wide message handler is swapped for a static function, which finds the live object
 * through a static pointer and appends to its list under a mutex. That single pointer means one
 * capture at a time: a destructor clears it and puts back the handler it found.
 */
#pragma once

// Records the log lines written while it is alive (on any thread), instead of printing them.
#include <QList>
#include <QString>
#include <QtGlobal>

#include <mutex>

class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture() {
        // Set before the handler is installed, so the first message to reach handle() already
        // finds its capture.
        current() = this;
        previous_ = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QList<Line> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

    // The warnings of one category.
    QStringList warnings(const char* category) const {
        QStringList out;
        // lines() returns a copy, so the mutex is not held while filtering.
        for (const Line& line : lines())
            if (line.type == QtWarningMsg && line.category == QLatin1String(category))
                out.append(line.message);
        return out;
    }

private:
    static LogCapture*& current() {
        static LogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        LogCapture* capture = current();
        if (!capture)
            return;
        std::lock_guard lock(capture->mutex_);
        capture->lines_.append(
            {type, QString::fromLatin1(context.category ? context.category : ""), message});
    }

    mutable std::mutex mutex_;
    QList<Line> lines_;
    QtMessageHandler previous_ = nullptr;
};
