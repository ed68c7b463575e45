// Draws the main menu and the capture screen (menu shown, each capture panel open,
// dimmed) in portrait and landscape windows into PNG files, for a person to look at:
//   morvik_menu_screenshots [folder]   (default: ./menu-screenshots)
// Runs on the offscreen platform with the synthetic cameras; time is moved by hand.
#include <QApplication>
#include <QDir>
#include <cstdio>
#include <functional>

#include "app/MorvikMainViewController.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// One picture to take: the name becomes part of the file name, and prepare runs once the capture
// screen has been pushed and its menu found.
struct Shot {
    const char* name;
    std::function<void(MorvikCaptureViewController&, MorvikCaptureMenu&)> prepare;  // null: the main menu
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("menu-screenshots");
    QDir().mkpath(folder);
    // Declared before the loop, so it outlives the windows and controllers made in each pass.
    platform::ManualClock clock;
    MorvikCaptureMenu::registerInterfaceClass();
    platform::camera::CameraSystem::useSyntheticCameras();
    // What the app registers at launch from its settings file.
    platform::UserDefaults::standard().registerDefaults({{QStringLiteral("captureinterval"), 5},
                                                        {QStringLiteral("capturetimescale"), QStringLiteral("seconds")},
                                                        {QStringLiteral("captureresolution"), QStringLiteral("720p")}});

    // The plain "capture" shot has an empty function rather than a null one: null would skip
    // pushing the capture screen and draw the main menu again.
    const Shot shots[] = {
        {"main-menu", nullptr},
        {"capture", [](MorvikCaptureViewController&, MorvikCaptureMenu&) {}},
        {"capture-interval", [](MorvikCaptureViewController&, MorvikCaptureMenu& m) { m.showSelectIntervalPopUp(); }},
        {"capture-resolution", [](MorvikCaptureViewController&, MorvikCaptureMenu& m) { m.showSelectResolutionPopUp(); }},
        {"capture-more", [](MorvikCaptureViewController&, MorvikCaptureMenu& m) { m.showMoreSettingsPopUp(); }},
        {"capture-dimmed", [](MorvikCaptureViewController& s, MorvikCaptureMenu&) { s.showDimHandler(); }},
    };
    int written = 0;
    for (const QSize size : {QSize(360, 640), QSize(640, 360)}) {
        for (const Shot& shot : shots) {
            // Each shot builds its own controllers and window, so a panel opened or a screen
            // dimmed for one picture cannot show up in the next.
            auto* mainMenu = new MorvikMainViewController();
            mainMenu->setJustEntered(true);
            // Declared before the window, so the window is destroyed first, while its root
            // controller still exists.
            platform::NavigationController navigation(mainMenu);
            navigation.setNavigationBarHidden(true, false);
            platform::Window window;
            window.resize(size);
            window.setRootViewController(&navigation);
            window.makeKeyAndVisible();
            window.attemptRotationToWindowShape();
            // Nothing timed moves by itself on a manual clock, so a second is added after each
            // change to let transitions run before the picture is taken.
            clock.advance(1.0);
            if (shot.prepare) {
                auto* screen = new MorvikCaptureViewController();
                navigation.pushViewController(screen, false);
                clock.advance(1.0);
                if (auto* menu = dynamic_cast<MorvikCaptureMenu*>(screen->captureMenu()))
                    shot.prepare(*screen, *menu);
                clock.advance(1.0);
            }
            // The capture-more shot at 640 by 360 goes to
            // menu-screenshots/capture-more-landscape.png by default; the width is compared with
            // the height to pick the last word.
            const QString file = QStringLiteral("%1/%2-%3.png")
                                     .arg(folder, QString::fromLatin1(shot.name),
                                          size.width() < size.height() ? QStringLiteral("portrait") : QStringLiteral("landscape"));
            if (window.grab().save(file))
                ++written;
        }
    }
    std::printf("%d screenshots in %s\n", written, qPrintable(folder));
    // Two sizes times six shots make twelve files, so a single failed save leaves eleven and the
    // exit code is 1. The count follows the array when a shot is added, but the 2 must be changed
    // by hand with the list of sizes.
    return written == 2 * int(std::size(shots)) ? 0 : 1;
}
