#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <filesystem>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace pv::platform {

// One running copy per settings folder: two copies would each rewrite the accounts and rules from
// the lists they read at start-up, and so remove what the other added. The first copy holds a lock
// file in the folder for its whole life and listens on a local socket that only its user can
// reach; a later copy does not get the lock and asks the first to come to the front instead. A
// lock (and socket) left by a copy that died is taken over.
//
// Needs a QCoreApplication; the first copy answers from its event loop.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Creates the folder (private) when it is missing. Throws std::runtime_error when the lock
    // file cannot be created (not when another copy holds it).
    explicit SingleInstance(const std::filesystem::path& folder);
    ~SingleInstance() override;

    bool isFirst() const { return lock_ != nullptr; }

    // For a later copy: asks the first to come to the front and waits up to the timeout for its
    // answer, retrying the connection meanwhile (a copy that is starting takes the lock a moment
    // before it listens). False when the first copy could not be reached or did not answer.
    // Blocks without running events, so any thread may ask.
    bool askFirstToRaise(std::chrono::milliseconds timeout) const;

signals:
    // A later copy asked this first copy to come to the front.
    void raiseRequested();

private:
    void listen();
    void answer(QLocalSocket* client);

    QString serverName_;
    std::unique_ptr<QLockFile> lock_; // held by the first copy alone
};

} // namespace pv::platform
