// morvik_screenshot: builds one screen offscreen in a window of the given size (the
// default size unless told), with the default settings, lets it lay out and finish
// its animations, and writes what the window shows into a PNG file. With --all it
// draws every example screen at each of the sizes of docs/screenshots.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QProcess>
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
const QList<QSize> smallestSizes{QSize(320, 480), QSize(480, 320)};

int usage(int status)
{
    QTextStream out(status == 0 ? stdout : stderr);
    out << "usage: morvik_screenshot [--size WxH] <screen> <file.png>\n"
           "       morvik_screenshot --all <folder>   (every example at 360x640, 800x1280, 1280x800;\n"
           "                                           panels, sheets, menus and toasts also at 320x480, 480x320)\n\n"
           "screens, for example:\n";
    for (const QString& scene : ScreenshotScenes::examples())
        out << "  " << scene << '\n';
    return status;
}

// Draws one scene in a fresh window of `size` into `file`.
int drawScene(const QString& scene, const QSize& size, const QString& file, platform::UserDefaults& store)
{
    // Animations run on this clock, so the picture shows where they end.
    platform::ManualClock clock;
    platform::Window window;
    window.resize(size);
    platform::NavigationController navigation(new platform::ViewController);
    navigation.setNavigationBarHidden(true, false);
    window.setRootViewController(&navigation);
    window.show();
    if (!ScreenshotScenes::open(scene, navigation, store))
        return usage(1);
    for (int i = 0; i < 4; ++i) {
        clock.advance(settleTime / 4);
        QCoreApplication::processEvents();
    }
    if (!window.grab().save(file, "PNG")) {
        QTextStream(stderr) << "Could not write " << file << '\n';
        return 1;
    }
    QTextStream(stdout) << file << '\n';
    return 0;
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

    platform::UserDefaults store(QDir(scratch.path()).filePath(QStringLiteral("settings.conf")));
    MorvikSettingsHelper::registerDefaults(store);
    MorvikSettingsHelper::registerDefaults();  // the capture screens read the standard store

    if (arguments.value(0) == QLatin1String("--all") && arguments.size() == 2) {
        const QDir folder(arguments.at(1));
        bool failed = false;
        const QList<QSize> screenSizes{QSize(360, 640), QSize(800, 1280), QSize(1280, 800)};
        for (const QSize size : screenSizes + smallestSizes) {
            for (const QString& scene : ScreenshotScenes::examples()) {
                // The smallest windows, in both shapes, for what pops over a screen.
                if (!screenSizes.contains(size) && !ScreenshotScenes::isOverScreen(scene))
                    continue;
                const QString file = folder.filePath(QStringLiteral("%1-%2x%3.png")
                                                         .arg(QString(scene).replace(QLatin1Char('/'), QLatin1Char('-')))
                                                         .arg(size.width())
                                                         .arg(size.height()));
                // Each scene in a process of its own, as a fresh launch shows it: scenes
                // leave class-wide state behind (a chosen song, an open picker).
                const QStringList drawOne{QStringLiteral("--size"),
                                          QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), scene, file};
                if (QProcess::execute(QCoreApplication::applicationFilePath(), drawOne) != 0) {
                    QTextStream(stderr) << "Could not draw " << scene << '\n';
                    failed = true;
                }
            }
        }
        return failed ? 1 : 0;
    }
    QSize size = platform::Window::defaultSize;
    QStringList rest = arguments;
    if (rest.value(0) == QLatin1String("--size")) {
        const QStringList sides = rest.value(1).split(QLatin1Char('x'));
        size = QSize(sides.value(0).toInt(), sides.value(1).toInt());
        rest = rest.mid(2);
    }
    if (rest.size() != 2 || size.isEmpty())
        return usage(2);
    return drawScene(rest.at(0), size, rest.at(1), store);
}
