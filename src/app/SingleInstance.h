#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running app per data folder. The first launch holds "Morvik.lock" in the folder
// and listens on a local socket named after the folder, in the user's runtime folder;
// a later launch finds the lock taken, asks the running one to come forward and goes
// without writing anything.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // This process's claim on the folder, or null when another process holds it (that
    // one has been asked to come forward). A folder where no lock can be made (read-
    // only) is not guarded: nothing can be written there anyway.
    static SingleInstance* claim(const QString& dataFolder, QObject* parent);
    ~SingleInstance() override;

    // No lock could be made because the folder refuses writes.
    bool isFolderReadOnly() const { return m_folderReadOnly; }

    // Where the running instance listens for a folder.
    static QString serverName(const QString& dataFolder);

signals:
    // Another launch on the same folder asked for the window.
    void activationRequested();

private:
    SingleInstance(std::unique_ptr<QLockFile> lock, QObject* parent);
    void listen(const QString& name);

    std::unique_ptr<QLockFile> m_lock;
    bool m_folderReadOnly = false;
    QLocalServer* m_server = nullptr;
};
