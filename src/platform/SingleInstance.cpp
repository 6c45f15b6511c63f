#include "platform/SingleInstance.h"

#include "platform/SettingsFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <stdexcept>
#include <sys/un.h>

namespace pv::platform {
namespace {

constexpr char request[] = "raise\n";
constexpr char reply[] = "raised\n";
// More than a request holds: the client is not a later copy of ours.
constexpr qint64 longestRequest = 64;

QString serverNameFor(const std::filesystem::path& folder) {
    const std::string inFolder = (folder / "Pruneview.socket").string();
    if (inFolder.size() < sizeof(sockaddr_un{}.sun_path))
        return QString::fromStdString(inFolder);
    // Too long for a socket address: the user's runtime folder (private too), under a name that
    // still tells one settings folder from another.
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()),
                                                     QCryptographicHash::Sha256);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath("pruneview-" + QString::fromLatin1(hash.toHex().left(16)));
}

} // namespace

SingleInstance::SingleInstance(const std::filesystem::path& folder)
    : serverName_(serverNameFor(folder)) {
    settings_file::createPrivateFolder(folder);
    const std::filesystem::path lockFile = folder / "Pruneview.running";
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(lockFile.string()));
    // Held for the program's life: only a dead owner makes it stale, never its age.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        listen();
    } else if (lock->error() != QLockFile::LockFailedError) {
        throw std::runtime_error("Cannot create the lock file " + lockFile.string());
    }
}

SingleInstance::~SingleInstance() = default;

void SingleInstance::listen() {
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Only the lock holder gets here, so a socket file that is there is a dead copy's.
    QLocalServer::removeServer(serverName_);
    if (!server->listen(serverName_)) {
        qWarning("Pruneview cannot listen on %ls (%ls): a later copy cannot raise this one.",
                 qUtf16Printable(serverName_), qUtf16Printable(server->errorString()));
        return;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* client = server->nextPendingConnection())
            answer(client);
    });
}

void SingleInstance::answer(QLocalSocket* client) {
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    const auto readRequest = [this, client] {
        if (!client->canReadLine()) {
            if (client->bytesAvailable() > longestRequest)
                client->abort();
            return;
        }
        if (client->readLine(longestRequest) != request) {
            client->abort();
            return;
        }
        client->write(reply);
        client->disconnectFromServer(); // after the reply is written
        emit raiseRequested();
    };
    connect(client, &QLocalSocket::readyRead, this, readRequest);
    readRequest();
}

bool SingleInstance::askFirstToRaise(std::chrono::milliseconds timeout) const {
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(serverName_);
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    socket.write(request);
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    return socket.readLine(longestRequest) == reply;
}

} // namespace pv::platform
