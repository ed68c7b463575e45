#include "support/OwnKeychainService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <csignal>
#include <sys/prctl.h>

#include "support/TestDirs.h"

namespace testing_support {

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

// A daemon that dies with the test process, even one that crashed.
void startTiedToThisProcess(QProcess& process, const QString& program, const QStringList& arguments)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process.start(program, arguments);
}

class SecretService {
public:
    SecretService()
    {
        // Sockets and keyring in the test home, which goes with the process.
        const QString home = testHome();
        const QString runtime = QDir(home).filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        startTiedToThisProcess(m_bus, QStringLiteral("dbus-daemon"),
                               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
                                QStringLiteral("--address=unix:dir=") + runtime});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead())
            return;
        const QByteArray address = m_bus.readLine().trimmed();
        // Read by the keychain's first use of the session bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        startTiedToThisProcess(m_keyring, QStringLiteral("gnome-keyring-daemon"),
                               {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                                QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted())
            return;
        // The keyring's password on its standard input; no event loop runs here to send it.
        m_keyring.write("morvik-test");
        m_keyring.waitForBytesWritten();
        m_keyring.closeWriteChannel();
        m_running = waitForSecrets(QString::fromUtf8(address));
    }

    ~SecretService()
    {
        for (QProcess* daemon : {&m_keyring, &m_bus}) {
            daemon->terminate();
            daemon->waitForFinished(5000);
        }
    }

    bool isRunning() const { return m_running; }

private:
    bool waitForSecrets(const QString& address)
    {
        bool registered = false;
        {
            QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("own-secret-service-probe"));
            QElapsedTimer waited;
            waited.start();
            while (!(registered = bus.interface() && bus.interface()->isServiceRegistered(secretsName)) &&
                   m_keyring.state() == QProcess::Running && waited.elapsed() < 10000)
                QThread::msleep(20);
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("own-secret-service-probe"));
        return registered;
    }

    QProcess m_bus;
    QProcess m_keyring;
    bool m_running = false;
};

SecretService* service = nullptr;

}  // namespace

bool useOwnKeychainService()
{
    if (!service) {
        service = new SecretService;
        // Ended with the application, before the test home is removed.
        qAddPostRoutine([] {
            delete service;
            service = nullptr;
        });
    }
    return service->isRunning();
}

}  // namespace testing_support
