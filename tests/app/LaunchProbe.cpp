// Launches the real app delegate in a process of its own and prints, one line each,
// what held at each step the launch is observed at. Used by LaunchTest.
#include "app/MorvikAppDelegate.h"
#include "platform/core/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/SharingService.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <cstdio>

namespace {

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

// One key stands for the whole set: "renderfps" has a value only if something has supplied it,
// which a fresh home does not.
bool defaultsRegistered()
{
    return platform::UserDefaults::standard().objectForKey(QStringLiteral("renderfps")).isValid();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    const QStringList args = QCoreApplication::arguments();
    // A "--resources" without a path after it is ignored. The root is set before the delegate
    // exists, so the launch finds it in place.
    if (const qsizetype i = args.indexOf(QStringLiteral("--resources")); i >= 0 && i + 1 < args.size())
        platform::Bundle::setResourceRoot(args.at(i + 1));

    MorvikAppDelegate delegate;
    // The application gets the delegate's address; declared second, it is destroyed first and does
    // not outlive the delegate.
    platform::Application application(&delegate);

    // Both observers are connected before launch(), since a signal sent during the launch would
    // otherwise be missed.
    QObject::connect(&platform::Analytics::shared(), &platform::Analytics::sessionStarted, [&delegate] {
        platform::Window* window = delegate.window();
        std::printf("session defaults=%s window=%s navigation=%s root=%s\n", yesNo(defaultsRegistered()),
                    yesNo(window), yesNo(delegate.navigationController()),
                    yesNo(window && window->rootViewController()));
    });
    QObject::connect(&platform::CrashReporter::shared(), &platform::CrashReporter::started, [&delegate] {
        platform::Window* window = delegate.window();
        // The root counts only if it is the delegate's own navigation controller; without a window
        // both root and visible print "no".
        std::printf("crashreporter root=%s sharing=%s visible=%s\n",
                    yesNo(window && window->rootViewController() == delegate.navigationController()),
                    yesNo(platform::SharingService::shared().isConfigured()), yesNo(window && window->isVisible()));
    });

    const bool launched = application.launch();
    platform::NavigationController* navigation = delegate.navigationController();
    std::printf("launched result=%s defaults=%s top=%s\n", yesNo(launched), yesNo(defaultsRegistered()),
                navigation && navigation->topViewController()
                    ? navigation->topViewController()->metaObject()->className()
                    : "none");
    // Output to a pipe is held in a buffer; flushing sends the lines before the application and
    // the delegate are torn down.
    std::fflush(stdout);
    // The status is 0 even if launch() returned false; the caller has to read the result from the
    // "launched" line.
    return 0;
}
