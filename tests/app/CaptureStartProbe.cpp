// Starts the app as its entry point does, opens the capture screen and starts a
// capture, then answers every alert that comes up as a user would. Prints one line
// per alert ("alert", its title, its message with line breaks as \n, tab-separated),
// "left" once the capture screen is gone, "not started" when another instance holds
// the data folder. Used by StoreFailureTest.
#include <QApplication>
#include <QPointer>

#include "ProbeSupport.h"
#include "app/MorvikAppDelegate.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

using probe::print;

void setUpCapture()
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    settings.setInteger(0, QStringLiteral("capturedelay"));
    settings.setInteger(1, QStringLiteral("captureinterval"));
    settings.setString(QStringLiteral("seconds"), QStringLiteral("capturetimescale"));
    settings.setString(QStringLiteral("user"), QStringLiteral("capturelimitmode"));
    settings.setString(QStringLiteral("480p"), QStringLiteral("captureresolution"));
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    probe::LaunchedApp app;
    if (const std::optional<int> status = probe::launchApp(&app))
        return *status;
    MorvikAppDelegate* delegate = app.delegate.get();
    setUpCapture();

    platform::NavigationController* navigation = delegate->navigationController();
    auto* capture = new MorvikCaptureViewController();
    const QPointer<MorvikCaptureViewController> screen(capture);
    navigation->pushViewController(capture, false);

    bool started = false;
    probe::AlertAnswerer answerer(delegate->window());
    return probe::runWatching([&] {
        if (!started) {
            // The capture item, once the screen is up.
            auto* menu = screen ? dynamic_cast<MorvikCaptureMenu*>(screen->captureMenu()) : nullptr;
            if (!menu)
                return;
            started = true;
            menu->handleThreadState();
            return;
        }
        answerer.poll();
        if (!screen || navigation->topViewController() != screen) {
            print(QStringLiteral("left"));
            QCoreApplication::exit(0);
        }
    });
}
