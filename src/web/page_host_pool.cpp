#include "web/page_host_pool.h"

#include "app/private_folder.h"
#include "text/exception_text.h"
#include "web/page_host_protocol.h"
#include "web/url_functions.h"
#include "web/web_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <chrono>

namespace gridora::web {

namespace {

// Loaders look at their stop flag at least this often while they wait.
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
// A browser told to quit (replaced, or at the end of a run) is killed when it has not ended by then.
constexpr int kQuitGraceMs = 3000;

} // namespace

struct PageHostPool::Slot {
    enum class State { None, Starting, Ready, Dead };
    int index = 0;
    QString file;
    // Under the pool's mutex.
    bool busy = false;
    bool done = false;
    int pages = 0;
    State state = State::None;
    quint64 generation = 0; // grows with every browser started for the slot
    QString token;          // the token the slot's newest browser was started with
    // The pool's thread only.
    QPointer<QProcess> process;
    QPointer<QLocalSocket> socket;
};

// The pool's side on its own thread: the local server the browsers connect to and the processes.
class PageHostPool::Host final : public QObject {
public:
    explicit Host(PageHostPool& pool) : pool_(pool) {}

    void listen() {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        // Named so that a later start removes it when this run is killed (removeLeftRunFolders).
        const QString name = app::runSocketName(QStringLiteral("pagehost"));
        QLocalServer::removeServer(name);
        if (!server_->listen(name))
            qCWarning(webLog) << "page host server not listening:" << server_->errorString();
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection())
                accept(socket);
        });
    }
    QString serverName() const { return server_ ? server_->fullServerName() : QString(); }

    void launch(Slot* slot, quint64 generation, const QString& token) {
        dropProcess(slot, false);
        auto* process = new QProcess(this);
        process->setProgram(pool_.options_.hostProgram);
        process->setArguments(pool_.options_.hostArguments +
                              QStringList{QStringLiteral("--server"), serverName(), QStringLiteral("--token"),
                                          token, QStringLiteral("--slot"), QString::number(slot->index),
                                          QStringLiteral("--data"), pool_.options_.dataFolder});
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        connect(process, &QProcess::finished, this, [this, slot, generation, process] {
            died(slot, generation);
            process->deleteLater();
        });
        connect(process, &QProcess::errorOccurred, this,
                [this, slot, generation, process](QProcess::ProcessError error) {
                    if (error != QProcess::FailedToStart)
                        return;
                    qCWarning(webLog) << "page host not started:" << process->errorString();
                    died(slot, generation);
                    process->deleteLater();
                });
        slot->process = process;
        ++pool_.hostsStarted_;
        process->start();
    }

    void send(Slot* slot, quint64 generation, const QByteArray& line) {
        std::lock_guard lock(pool_.mutex_);
        if (slot->generation != generation || !slot->socket)
            return;
        slot->socket->write(line + '\n');
        slot->socket->flush();
    }

    // The slot's browser is given up: killed at once.
    void kill(Slot* slot, quint64 generation) {
        {
            std::lock_guard lock(pool_.mutex_);
            if (slot->generation != generation)
                return;
        }
        dropProcess(slot, false);
    }

    // The slot's browser is told to quit and let go (it is killed when it lingers).
    void retire(Slot* slot) { dropProcess(slot, true); }

    // Every browser is told to quit; the slots no loader holds go.
    void closeAll() {
        std::lock_guard lock(pool_.mutex_);
        for (auto& slot : pool_.slots_) {
            dropProcess(slot.get(), true);
            slot->state = Slot::State::None;
            ++slot->generation;
        }
        std::erase_if(pool_.slots_, [](const std::unique_ptr<Slot>& slot) { return !slot->busy; });
        pool_.changed_.notify_all();
    }

    // At the end of the pool: every browser quits, and those that do not are killed.
    void shutDown() {
        closeAll();
        QElapsedTimer clock;
        clock.start();
        for (QProcess* process : findChildren<QProcess*>()) {
            process->disconnect(this);
            if (!process->waitForFinished(std::max(1, kQuitGraceMs - int(clock.elapsed())))) {
                process->kill();
                process->waitForFinished(1000);
            }
            delete process;
        }
        delete server_;
        server_ = nullptr;
    }

private:
    // Detaches the slot's process and socket; the process is told to quit (quitting) or killed.
    void dropProcess(Slot* slot, bool quitting) {
        QPointer<QProcess> process = slot->process;
        QPointer<QLocalSocket> socket = slot->socket;
        slot->process = nullptr;
        slot->socket = nullptr;
        if (socket) {
            if (quitting && socket->state() == QLocalSocket::ConnectedState) {
                socket->write(QByteArray(kPageHostQuit) + '\n');
                socket->flush();
            }
            socket->disconnect(this);
            socket->disconnectFromServer();
            socket->deleteLater();
        }
        if (!process)
            return;
        process->disconnect(this);
        connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (process->state() == QProcess::NotRunning) {
            process->deleteLater();
        } else if (quitting && socket) {
            QTimer::singleShot(kQuitGraceMs, process, [process] { process->kill(); });
        } else {
            process->kill();
        }
    }

    void died(Slot* slot, quint64 generation) {
        std::lock_guard lock(pool_.mutex_);
        if (slot->generation != generation)
            return;
        slot->state = Slot::State::Dead;
        slot->process = nullptr;
        if (slot->socket) {
            slot->socket->disconnect(this);
            slot->socket->deleteLater();
            slot->socket = nullptr;
        }
        pool_.changed_.notify_all();
    }

    void accept(QLocalSocket* socket) {
        socket->setParent(this);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine())
                line(socket, socket->readLine().trimmed());
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // A browser whose connection went has ended for the pool: it is killed and counts as dead.
            Slot* owner = nullptr;
            quint64 generation = 0;
            {
                std::lock_guard lock(pool_.mutex_);
                for (auto& slot : pool_.slots_)
                    if (slot->socket == socket) {
                        owner = slot.get();
                        generation = slot->generation;
                    }
            }
            if (owner) {
                dropProcess(owner, false);
                died(owner, generation);
            }
            socket->deleteLater();
        });
    }

    void line(QLocalSocket* socket, const QByteArray& text) {
        const QList<QByteArray> words = text.split(' ');
        std::lock_guard lock(pool_.mutex_);
        if (words.value(0) == kPageHostHello) {
            // Announcements are matched by the token the browser was started with, so a late hello of a
            // browser that was given up cannot be taken for its successor's.
            const QString token = QString::fromLatin1(words.value(1));
            for (auto& slot : pool_.slots_)
                if (slot->state == Slot::State::Starting && slot->token == token && !token.isEmpty()) {
                    slot->socket = socket;
                    slot->state = Slot::State::Ready;
                    pool_.changed_.notify_all();
                    return;
                }
            // Queued: the disconnect signal it may raise at once takes the pool's lock, held here.
            QMetaObject::invokeMethod(socket, &QLocalSocket::disconnectFromServer, Qt::QueuedConnection);
        } else if (words.value(0) == kPageHostDone) {
            bool number = false;
            const int index = words.value(1).toInt(&number);
            for (auto& slot : pool_.slots_)
                if (slot->socket == socket && number && slot->index == index &&
                    slot->state == Slot::State::Ready) {
                    slot->done = true;
                    pool_.changed_.notify_all();
                }
        }
    }

    PageHostPool& pool_;
    QLocalServer* server_ = nullptr;
};

PageHostPool::PageHostPool(PageHostPoolOptions options) : options_(std::move(options)) {
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("page host pool"));
    host_ = new Host(*this);
    host_->moveToThread(thread_.get());
    thread_->start();
    QMetaObject::invokeMethod(
        host_, [this] { host_->listen(); }, Qt::BlockingQueuedConnection);
}

PageHostPool::~PageHostPool() {
    closing_ = true;
    changed_.notify_all();
    QMetaObject::invokeMethod(
        host_, [this] { host_->shutDown(); }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(
        host_, [this] { delete host_; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

QString PageHostPool::serverName() const {
    QString name;
    QMetaObject::invokeMethod(
        host_, [this, &name] { name = host_->serverName(); }, Qt::BlockingQueuedConnection);
    return name;
}

int PageHostPool::slotCount() const {
    std::lock_guard lock(mutex_);
    return int(slots_.size());
}

bool PageHostPool::stopped(const std::atomic_bool* stop) const {
    return closing_ || (stop && stop->load());
}

void PageHostPool::ReSetPageHostCEF3ArraysData() {
    QMetaObject::invokeMethod(
        host_, [this] { host_->closeAll(); }, Qt::BlockingQueuedConnection);
}

PageHostPool::Slot* PageHostPool::acquireSlot(const std::atomic_bool* stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopped(stop))
            return nullptr;
        for (auto& slot : slots_)
            if (!slot->busy) {
                slot->busy = true;
                return slot.get();
            }
        if (int(slots_.size()) < std::max(1, options_.maximalSlots)) {
            auto slot = std::make_unique<Slot>();
            // Numbers stay unique while held slots outlive a reset.
            int index = 0;
            for (const auto& other : slots_)
                index = std::max(index, other->index + 1);
            slot->index = index;
            slot->file = QDir(options_.dataFolder).filePath(QString::number(index));
            slot->busy = true;
            slots_.push_back(std::move(slot));
            return slots_.back().get();
        }
        changed_.wait_for(lock, kWaitSlice);
    }
}

void PageHostPool::releaseSlot(Slot& slot) {
    std::lock_guard lock(mutex_);
    slot.busy = false;
    slot.done = false;
    changed_.notify_all();
}

bool PageHostPool::startHost(Slot& slot, std::unique_lock<std::mutex>& lock, const std::atomic_bool* stop) {
    slot.state = Slot::State::Starting;
    slot.done = false;
    slot.pages = 0;
    slot.token = QUuid::createUuid().toString(QUuid::Id128);
    const quint64 generation = ++slot.generation;
    Slot* target = &slot;
    const QString token = slot.token;
    QMetaObject::invokeMethod(
        host_, [this, target, generation, token] { host_->launch(target, generation, token); });
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.announceTimeoutMs);
    while (slot.state == Slot::State::Starting && slot.generation == generation) {
        if (stopped(stop) || std::chrono::steady_clock::now() >= deadline) {
            if (!stopped(stop))
                qCWarning(webLog) << "page host did not announce itself; killed";
            slot.state = Slot::State::Dead;
            QMetaObject::invokeMethod(host_, [this, target, generation] { host_->kill(target, generation); });
            return false;
        }
        changed_.wait_for(lock, kWaitSlice);
    }
    return slot.state == Slot::State::Ready && slot.generation == generation;
}

QString PageHostPool::LoadWEBDocumentWithWBMULTI(const PageHostPageRequest& request,
                                                 const std::atomic_bool* stop, bool* ok) {
    if (ok)
        *ok = false;
    // The browsers load web pages only: a local file or a script address named by a cell is refused
    // before any browser sees it.
    const QUrl url = webPageUrl(request.url);
    if (!url.isValid()) {
        qCInfo(webLog) << "page host request refused, not an http(s) address:" << request.url;
        return {};
    }
    Slot* slot = acquireSlot(stop);
    if (!slot)
        return {};
    QString result;
    try {
        QDir().mkpath(options_.dataFolder);
        PageHostRequestFields fields;
        fields.url = url.toString(QUrl::FullyEncoded);
        fields.project = ValidatePageHostProjectPath(request.project);
        fields.cddata = request.cddata;
        int failures = 0;
        std::unique_lock lock(mutex_);
        while (!stopped(stop)) {
            if (slot->state == Slot::State::Ready && options_.pagesPerHost > 1 &&
                slot->pages >= options_.pagesPerHost) {
                // Replaced after its share of pages: told to quit, not waited for.
                slot->state = Slot::State::None;
                QMetaObject::invokeMethod(host_, [this, slot] { host_->retire(slot); });
            }
            if (slot->state != Slot::State::Ready && !startHost(*slot, lock, stop)) {
                if (++failures > options_.maximalRestarts)
                    break;
                continue;
            }
            const quint64 generation = slot->generation;
            slot->done = false;
            lock.unlock();
            QString error;
            const bool written = CreatePageHostCEF3DATAFile(slot->file, fields, &error);
            lock.lock();
            if (!written) {
                qCWarning(webLog) << "page host request not written:" << slot->file << error;
                break;
            }
            const QByteArray line = QByteArray(kPageHostLoad) + ' ' + QByteArray::number(slot->index);
            QMetaObject::invokeMethod(
                host_, [this, slot, generation, line] { host_->send(slot, generation, line); });
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.answerTimeoutMs);
            while (!slot->done && slot->state == Slot::State::Ready && slot->generation == generation &&
                   !stopped(stop) && std::chrono::steady_clock::now() < deadline)
                changed_.wait_for(lock, kWaitSlice);
            if (slot->done && slot->generation == generation) {
                lock.unlock();
                bool read = false;
                result = ReadPageHostResponse(slot->file, &read);
                lock.lock();
                if (read) {
                    ++slot->pages;
                    if (ok)
                        *ok = true;
                }
                break;
            }
            if (slot->state == Slot::State::Ready && slot->generation == generation) {
                // Stopped, or no answer in time: the browser may still be busy with the page, so it goes.
                if (!stopped(stop))
                    qCWarning(webLog) << "page host did not answer in time; killed:" << request.url;
                slot->state = Slot::State::Dead;
                QMetaObject::invokeMethod(host_, [this, slot, generation] { host_->kill(slot, generation); });
                break;
            }
            // The browser died with the request out: it is started again and asked anew.
            if (++failures > options_.maximalRestarts)
                break;
        }
    } catch (...) {
        qCWarning(webLog) << "page host request failed:" << text::currentExceptionText();
        result.clear();
        if (ok)
            *ok = false;
    }
    releaseSlot(*slot);
    return result;
}

} // namespace gridora::web
