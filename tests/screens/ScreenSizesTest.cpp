// Every screen, and every panel over one, at every window size: all its controls in
// the window and none over another. A new screen adds its scene to the table.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ScreenshotScenes.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Window.h"
#include "settings/MorvikSettingsHelper.h"
#include "support/LayoutCheck.h"
#include "support/QtPrinters.h"

namespace {

using testing_support::layoutFaults;
using testing_support::windowSizes;

struct OpenScene {
    OpenScene(const QString& scene, const QSize& size)
    {
        MorvikSettingsHelper::registerDefaults();
        window.resize(size);
        navigation.setNavigationBarHidden(true, false);
        window.setRootViewController(&navigation);
        window.show();
        opened = ScreenshotScenes::open(scene, navigation, platform::UserDefaults::standard());
        settle();
    }
    ~OpenScene() { window.setRootViewController(nullptr); }

    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    void resize(const QSize& size)
    {
        window.resize(size);
        settle();
    }
    // What the keyboard and the mouse reach: the panel on top, or the whole screen.
    const QWidget* reachable() const
    {
        platform::PopPanel* panel = platform::PopPanel::topModalPanel();
        return panel ? panel->content() : nullptr;
    }

    platform::ManualClock clock;
    platform::Window window;
    platform::NavigationController navigation{new platform::ViewController};
    bool opened = false;
};

QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// One row per screen or panel, by the name the screenshot program knows it by.
const QStringList screens = {
    QStringLiteral("main"),
    QStringLiteral("main/rate"),
    QStringLiteral("capture"),
    QStringLiteral("capture/interval"),
    QStringLiteral("capture/resolution"),
    QStringLiteral("capture/more"),
    QStringLiteral("settings"),
    QStringLiteral("settings/renderquality"),
    QStringLiteral("settings/renderfps"),
    QStringLiteral("settings/captureresolution/fullsensor"),
    QStringLiteral("settings/othershare"),
    QStringLiteral("settings/otherfaq"),
    QStringLiteral("settings/otherinfo"),
};

TEST(ScreenSizes, EveryControlInsideTheWindowAndNoneOverAnother)
{
    for (const QString& scene : screens) {
        for (const QSize& size : windowSizes()) {
            SCOPED_TRACE((scene + QLatin1Char(' ') + sizeName(size)).toStdString());
            OpenScene open(scene, size);
            ASSERT_TRUE(open.opened);
            EXPECT_EQ(open.window.size(), size);
            EXPECT_EQ(layoutFaults(open.window, open.reachable()), QStringList());
        }
    }
}

TEST(ScreenSizes, AScreenFollowsEveryResizeNotOnlyATurn)
{
    for (const QString& scene : screens) {
        SCOPED_TRACE(scene.toStdString());
        OpenScene open(scene, windowSizes().first());
        for (const QSize& size : windowSizes()) {
            SCOPED_TRACE(sizeName(size).toStdString());
            open.resize(size);
            EXPECT_EQ(layoutFaults(open.window, open.reachable()), QStringList());
        }
    }
}

TEST(ScreenSizes, TheCaptureMenuTakesItsFrameFromTheWindow)
{
    for (const QSize& size : windowSizes()) {
        SCOPED_TRACE(sizeName(size).toStdString());
        OpenScene open(QStringLiteral("capture"), size);
        auto* screen = qobject_cast<MorvikCaptureViewController*>(open.navigation.topViewController());
        ASSERT_TRUE(screen);
        QWidget* menu = screen->captureMenuView();
        ASSERT_TRUE(menu);
        const int w = size.width();
        const int h = size.height();
        const bool portrait = h > w;
        EXPECT_EQ(menu->geometry(), portrait ? QRect(0, h - 60, w, 60) : QRect(0, 0, 90, h));
        const QList<QWidget*> items = menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(items.size(), MorvikCaptureMenu::itemCount);
        for (int i = 0; i < items.size(); ++i) {
            const QRect frame = items.at(i)->geometry();
            EXPECT_EQ(frame, portrait ? QRect(i * (w / 5), 0, w / 5, frame.height()) : QRect(0, 60 * i, 90, frame.height()))
                << "item " << i;
        }
    }
}

}  // namespace
