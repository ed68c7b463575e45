/*
 * Prepares the report folder, logs what earlier runs left in it and then hands the fatal signals
 * to the crash functions. The folder checks and the version lookup happen in start(), because the
 * signal handler can do very little after a crash. Each early return leaves m_started false, so
 * start() can be tried again.
 */
#include "platform/services/CrashReporter.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/services/CrashSignalHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace platform {

CrashReporter::CrashReporter(QObject* parent) : QObject(parent) {}

CrashReporter::~CrashReporter()
{
    // The handlers are one set per process, so an object whose own start failed must not remove
    // those that another one installed.
    if (m_started)
        crash::uninstallHandlers();
}

CrashReporter& CrashReporter::shared()
{
    static CrashReporter* instance = new CrashReporter(QCoreApplication::instance());
    return *instance;
}

void CrashReporter::start(const QString& key, const QString& dataFolder)
{
    if (m_started) {
        log(QStringLiteral("Crash reporter already started"));
        return;
    }
    // Absolute, because the handler opens the path at crash time, when the working directory may
    // have changed.
    const QString folder = QDir(dataFolder).absoluteFilePath(QStringLiteral("CrashReports"));
    if (!QDir().mkpath(folder)) {
        log(QStringLiteral("Crash reports folder not writable: %1; crash reporter not started").arg(folder));
        return;
    }
    const QByteArray encodedFolder = QFile::encodeName(folder);
    // The limit counts encoded bytes, not characters: in UTF-8, 2000 letters "é" take 4000 bytes
    // and exceed the limit of 3000.
    if (size_t(encodedFolder.size()) > crash::maxFolderLength) {
        log(QStringLiteral("Crash reports folder path too long: %1; crash reporter not started").arg(folder));
        return;
    }
    m_reportFolder = folder;
    // Reads m_reportFolder, so it must follow the assignment above.
    logEarlierReports();
    const QByteArray version = Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString().toUtf8();
    if (!crash::installHandlers(encodedFolder, version)) {
        log(QStringLiteral("Crash reporter not started: another one handles fatal signals in this process"));
        return;
    }
    m_started = true;
    log(key.isEmpty() ? QStringLiteral("Crash reporter started without a key") : QStringLiteral("Crash reporter started"));
    emit started();
}

void CrashReporter::logEarlierReports() const
{
    const QDir dir(m_reportFolder);
    for (const QString& name : dir.entryList({QStringLiteral("crash-*.txt")}, QDir::Files, QDir::Name))
        log(QStringLiteral("Crash report found: %1").arg(dir.filePath(name)));
}

}  // namespace platform
