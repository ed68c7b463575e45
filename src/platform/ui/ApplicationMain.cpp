/*
 * Sets the process up and runs Qt's event loop. The order matters: QApplication comes first, then
 * the names taken from the bundle, then the delegate, and only then the sources of life-cycle
 * events that feed the Application object. The exit code is 0 when there is no delegate, 1 when
 * the launch fails, and otherwise what the event loop returns.
 */
#include <QApplication>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/device/MemoryMonitor.h"
#include "platform/device/SleepWatcher.h"
#include "platform/ui/Application.h"

namespace platform {

int applicationMain(int argc, char** argv, const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate)
{
    QApplication qtApplication(argc, argv);
    // The application name places the data and config folders (~/.local/share/Morvik).
    QCoreApplication::setApplicationName(Bundle::infoValue(QStringLiteral("CFBundleName")).toString());
    QGuiApplication::setDesktopFileName(QStringLiteral("morvik"));  // resources/morvik.desktop
    QCoreApplication::setApplicationVersion(Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString());

    // Declared before `application` and so destroyed after it: the raw pointer passed on stays
    // valid for as long as `application` lives.
    const std::unique_ptr<ApplicationDelegate> delegate = makeDelegate();
    if (!delegate)
        return 0;  // the factory found nothing for this process to do
    Application application(delegate.get());
    MemoryMonitor& memory = MemoryMonitor::shared();
    // With `application` as the context, the connection ends when that local object goes, and the
    // shared monitor cannot call into it afterwards.
    QObject::connect(&memory, &MemoryMonitor::memoryWarning, &application,
                     [&application] { application.post(LifeCycleEvent::MemoryWarning); });
    memory.start();
    SleepWatcher& sleep = SleepWatcher::shared();
    if (!sleep.isConnected())
        log(QStringLiteral("No system bus: the system's sleep and wake are not seen"));
    application.watchSleep(&sleep);
    if (!application.launch()) {
        log(QStringLiteral("Launch failed"));
        return 1;
    }
    return QApplication::exec();
}

}  // namespace platform
