/*
 * Keeps passwords in the desktop keyring through QtKeychain jobs and decides at start-up whether
 * such a keyring exists. read, write and remove each create a job for their key under the one
 * service name and hand it to run. run starts the job and blocks in a LocalWait until the job's
 * finished signal arrives or the limit passes, then maps the job's error to a VaultReply.
 * openPasswordVault asks the session bus first and falls back to NoPasswordVault.
 */
#include "platform/KeychainVault.h"

#include "platform/LocalWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QStringList>
#include <qt6keychain/keychain.h>
#include <type_traits>

namespace pv::platform {
namespace {

const QString kService = QStringLiteral("Pruneview");

// The bus names that QtKeychain can keep passwords with.
const QStringList kSecretServiceNames = {QStringLiteral("org.freedesktop.secrets"),
                                         QStringLiteral("org.kde.kwalletd5")};

QString keyText(const std::string& key) {
    return QString::fromStdString(key);
}

std::string bytes(const QByteArray& data) {
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

// Runs the job and turns its outcome into a reply; `take` reads what a finished job holds.
template <class Job> VaultReply run(Job* job, std::chrono::milliseconds limit) {
    using Status = VaultReply::Status;
    // Stays the reply when the limit passes before finished arrives, so run then reports Failed
    // with this reason.
    VaultReply reply{Status::Failed, {}, "no answer from the keyring in time"};
    LocalWait wait(limit);
    // The job deletes itself once it has finished, also when that is after the limit.
    QObject::connect(job, &QKeychain::Job::finished, &wait, [&reply, &wait, job] {
        switch (job->error()) {
        case QKeychain::NoError:
            reply = {Status::Done, {}, {}};
            // Only a read job carries data; write and delete jobs answer Done with an empty
            // password.
            if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
                reply.password = bytes(job->binaryData());
            break;
        case QKeychain::EntryNotFound:
            reply = {Status::NotFound, {}, {}};
            break;
        default:
            reply = {Status::Failed, {}, job->errorString().toStdString()};
        }
        wait.finish();
    });
    job->start();
    wait.run();
    return reply;
}

} // namespace

VaultReply KeychainVault::read(const std::string& key) {
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(keyText(key));
    return run(job, limit_);
}

VaultReply KeychainVault::write(const std::string& key, const std::string& password) {
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(keyText(key));
    const QByteArray data(password.data(), static_cast<qsizetype>(password.size()));
    // Text where it is text, so that the keyring's own window shows it; other bytes unchanged.
    const QString text = QString::fromUtf8(data);
    // Bytes that survive the UTF-8 round trip unchanged are stored as text. Any invalid byte would
    // be replaced in decoding, so such passwords go as binary data.
    if (text.toUtf8() == data)
        job->setTextData(text);
    else
        job->setBinaryData(data);
    return run(job, limit_);
}

VaultReply KeychainVault::remove(const std::string& key) {
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(keyText(key));
    VaultReply reply = run(job, limit_);
    // Matches the vault rule that removing an absent key is Done.
    if (reply.status == VaultReply::Status::NotFound)
        reply.status = VaultReply::Status::Done;
    return reply;
}

bool secretServiceOffered() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<QStringList> running = bus.interface()->registeredServiceNames();
    // Names the bus could start on demand; an invalid reply from either query counts as listing
    // nothing.
    const QDBusReply<QStringList> startable =
        bus.interface()->call(QStringLiteral("ListActivatableNames"));
    for (const QString& name : kSecretServiceNames) {
        if ((running.isValid() && running.value().contains(name)) ||
            (startable.isValid() && startable.value().contains(name)))
            return true;
    }
    return false;
}

std::unique_ptr<PasswordVault> openPasswordVault() {
    if (secretServiceOffered())
        return std::make_unique<KeychainVault>();
    return std::make_unique<NoPasswordVault>();
}

} // namespace pv::platform
