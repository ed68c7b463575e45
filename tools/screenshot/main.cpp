// morvik_screenshot: builds one screen offscreen in a window of the default size, with
// the default settings, lets it lay out and finish its animations, and writes what
// the window shows into a PNG file.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include "ScreenshotScenes.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "settings/MorvikSettingsHelper.h"

namespace {

constexpr double settleTime = 2.0;  // seconds of animation time; every slide and pop-in is shorter

int usage(int status)
{
    QTextStream out(status == 0 ? stdout : stderr);
    out << "usage: morvik_screenshot <screen> <file.png>\n\nscreens, for example:\n";
    for (const QString& scene : ScreenshotScenes::examples())
        out << "  " << scene << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The app's defaults only: neither the user's settings nor their data are read.
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.path().toUtf8());
    qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--help"))
        return usage(0);
    if (arguments.size() != 2)
        return usage(2);

    platform::UserDefaults store(QDir(scratch.path()).filePath(QStringLiteral("settings.conf")));
    MorvikSettingsHelper::registerDefaults(store);

    // Animations run on this clock, so the picture shows where they end.
    platform::ManualClock clock;
    platform::Window window;
    platform::NavigationController navigation(new platform::ViewController);
    navigation.setNavigationBarHidden(true, false);
    window.setRootViewController(&navigation);
    window.show();
    if (!ScreenshotScenes::open(arguments.at(0), navigation, store))
        return usage(1);
    clock.advance(settleTime);
    QCoreApplication::processEvents();

    const QString file = arguments.at(1);
    if (!window.grab().save(file, "PNG")) {
        QTextStream(stderr) << "Could not write " << file << '\n';
        return 1;
    }
    QTextStream(stdout) << file << '\n';
    return 0;
}
