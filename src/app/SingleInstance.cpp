/*
 * Guards a data folder with a lock file and lets a second launch signal the first over a local
 * socket. claim() has three outcomes: the lock is taken and the object listens, no lock can be
 * made and the object runs unguarded without listening, or another process holds it and the result
 * is null. Both sides derive the socket name from the folder through serverName(), so they meet
 * without sharing any other state.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "platform/core/Log.h"

namespace {

const QByteArray kActivate = QByteArrayLiteral("activate\n");
constexpr int kPeerTimeoutMs = 5000;

// True means the request was written to the socket, not that the window came forward. Connecting
// and writing may each block for up to five seconds.
bool askRunningInstance(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kPeerTimeoutMs))
        return false;
    socket.write(kActivate);
    const bool sent = socket.waitForBytesWritten(kPeerTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

}  // namespace

QString SingleInstance::serverName(const QString& dataFolder)
{
    // The canonical path gives a folder reached through a symbolic link the same name. It is empty
    // for a folder that does not exist, and then the path is hashed as given.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash((canonical.isEmpty() ? dataFolder : canonical).toUtf8(), QCryptographicHash::Sha256);
    // The runtime folder belongs to the user alone, so no one else can take the name.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/morvik-") +
           QString::fromLatin1(digest.toHex().left(24));
}

SingleInstance* SingleInstance::claim(const QString& dataFolder, QObject* parent)
{
    auto lock = std::make_unique<QLockFile>(QDir(dataFolder).filePath(QStringLiteral("Morvik.lock")));
    // A capture runs for hours: only a lock whose process is gone is stale.
    lock->setStaleLockTime(0);
    // A timeout of 0 tries once and does not wait for the holder.
    if (lock->tryLock(0)) {
        auto* instance = new SingleInstance(std::move(lock), parent);
        instance->listen(serverName(dataFolder));
        return instance;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        platform::log(QStringLiteral("No lock file in %1: another launch is not kept out").arg(dataFolder));
        auto* unguarded = new SingleInstance(nullptr, parent);
        // Only a permission error marks the folder read-only; after other errors the instance is
        // unguarded but the flag stays false.
        unguarded->m_folderReadOnly = lock->error() == QLockFile::PermissionError;
        return unguarded;
    }
    if (askRunningInstance(serverName(dataFolder)))
        platform::log(QStringLiteral("Morvik is already running on %1: its window is brought forward").arg(dataFolder));
    else
        platform::log(QStringLiteral("Morvik is already running on %1").arg(dataFolder));
    return nullptr;
}

SingleInstance::SingleInstance(std::unique_ptr<QLockFile> lock, QObject* parent)
    : QObject(parent), m_lock(std::move(lock))
{
}

// Destroying m_lock releases the lock file, so the claim lasts as long as this object.
SingleInstance::~SingleInstance() = default;

void SingleInstance::listen(const QString& name)
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket left there is a killed instance's.
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        platform::log(QStringLiteral("Later launches cannot reach this one: %1").arg(m_server->errorString()));
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            // The request is 9 bytes with its newline. If only "activ" has arrived, the handler
            // returns and runs again on the next data; 9 bytes without a newline are read, do not
            // match and end the connection.
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // Only the one request is understood; anything else is dropped.
                if (!peer->canReadLine() && peer->bytesAvailable() < kActivate.size())
                    return;
                if (peer->readLine(kActivate.size() + 1) == kActivate)
                    emit activationRequested();
                peer->disconnectFromServer();
            });
        }
    });
}
