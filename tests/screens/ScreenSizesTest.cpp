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
#include "widgets/MorvikRowMenu.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

using testing_support::layoutFaults;
using testing_support::windowSizes;

// Opens one scene in a window of its own, with a clock moved by hand. A constructor cannot use
// gtest's fatal assertions, so the outcome is kept in opened for the test to check. The clock is
// the first member, so it is there before the window and the screens and goes after them.
struct OpenScene {
    OpenScene(const QString& scene, const QSize& size)
    {
        // Comes before the scene opens, so that screens find the default settings when they read
        // the store.
        MorvikSettingsHelper::registerDefaults();
        window.resize(size);
        navigation.setNavigationBarHidden(true, false);
        window.setRootViewController(&navigation);
        window.show();
        opened = ScreenshotScenes::open(scene, navigation, platform::UserDefaults::standard());
        settle();
    }
    // navigation is destroyed before window, so the window lets go of it first and is not left
    // pointing at a dead controller.
    ~OpenScene() { window.setRootViewController(nullptr); }

    void settle()
    {
        // Four steps of half a second move the clock by 2 s. Events are handled after each step,
        // so work that one step queues is done before the next and can start timers of its own.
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
    // What the user looks at: the modal panel on top, else a toast or a row's menu
    // over the screen, else the whole screen.
    const QWidget* reachable() const
    {
        // A modal panel comes first because it blocks whatever lies under it, even a toast or a
        // menu that is still open there.
        if (platform::PopPanel* panel = platform::PopPanel::topModalPanel())
            return panel->content();
        // The YouTube upload's credentials panel, drawn by the screen itself.
        if (const QWidget* login = window.findChild<QWidget*>(QStringLiteral("loginView")); login && login->isVisible())
            return login->findChild<QWidget*>(QStringLiteral("contentView"));
        for (const QWidget* over : window.findChildren<MorvikWidgetToast*>())
            return over;
        for (const QWidget* over : window.findChildren<QWidget*>()) {
            // The gallery menu is matched by its class name as text, so the compiler will not
            // notice if that class is renamed.
            if (over->isVisible() && (qobject_cast<const MorvikRowMenu*>(over) || over->inherits("MorvikGalleryLocalMenu")))
                return over;
        }
        // Null stands for the whole screen. For a scene from the panels list it means that the
        // panel did not open.
        return nullptr;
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
    QStringLiteral("online"),
};

// Every panel, sheet, menu and toast, each over the screen that shows it.
const QStringList panels = {
    QStringLiteral("panel/welcome"),
    QStringLiteral("panel/confirm"),
    QStringLiteral("panel/rendered"),
    QStringLiteral("panel/permission"),
    QStringLiteral("panel/spectrum"),
    QStringLiteral("panel/upload"),
    QStringLiteral("panel/render"),
    QStringLiteral("panel/touch"),
    QStringLiteral("panel/notavailable"),
    QStringLiteral("gallery/projectmenu"),
    QStringLiteral("gallery/clipmenu"),
    QStringLiteral("gallery/publish"),
    QStringLiteral("online/sort"),
    QStringLiteral("online/menu"),
    QStringLiteral("online/rate"),
    QStringLiteral("video/youtube/login"),
};

TEST(ScreenSizes, EveryControlInsideTheWindowAndNoneOverAnother)
{
    for (const QString& scene : screens + panels) {
        for (const QSize& size : windowSizes()) {
            SCOPED_TRACE((scene + QLatin1Char(' ') + sizeName(size)).toStdString());
            // A new window for each pair of scene and size, so a layout cannot pass thanks to a
            // size it had earlier.
            OpenScene open(scene, size);
            ASSERT_TRUE(open.opened);
            // If the window did not take the requested size, the layout check would say nothing
            // about that size.
            EXPECT_EQ(open.window.size(), size);
            if (panels.contains(scene)) {
                // Without this check, a panel that failed to open would pass as a plain screen
                // with a good layout.
                EXPECT_TRUE(open.reachable()) << "the panel is not shown";
            }
            EXPECT_EQ(layoutFaults(open.window, open.reachable()), QStringList());
        }
    }
}

TEST(ScreenSizes, AScreenFollowsEveryResizeNotOnlyATurn)
{
    for (const QString& scene : screens + panels) {
        SCOPED_TRACE(scene.toStdString());
        // Unlike the test above, one window goes through the whole list of sizes, so positions or
        // sizes kept from the previous step show up as faults.
        OpenScene open(scene, windowSizes().first());
        for (const QSize& size : windowSizes()) {
            SCOPED_TRACE(sizeName(size).toStdString());
            open.resize(size);
            EXPECT_EQ(layoutFaults(open.window, open.reachable()), QStringList());
        }
    }
}

TEST(ScreenSizes, APanelOpenedInASmallWindowGrowsBackWithIt)
{
    for (const QString& scene : {QStringLiteral("gallery/publish"), QStringLiteral("settings/othershare"),
                                 QStringLiteral("panel/welcome"), QStringLiteral("panel/permission")}) {
        SCOPED_TRACE(scene.toStdString());
        // Starts at 480 by 320, where a panel may have to shrink or scroll, and then grows to 1280
        // by 800. A panel that keeps its first, smaller frame fails the last check.
        OpenScene open(scene, QSize(480, 320));
        open.resize(QSize(1280, 800));
        platform::PopPanel* panel = platform::PopPanel::topModalPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(layoutFaults(open.window, panel->content()), QStringList());
        // Whole again: nothing left to scroll.
        EXPECT_EQ(panel->frame()->size(), panel->content()->size());
    }
}

TEST(ScreenSizes, TheCaptureMenuTakesItsFrameFromTheWindow)
{
    for (const QSize& size : windowSizes()) {
        SCOPED_TRACE(sizeName(size).toStdString());
        OpenScene open(QStringLiteral("capture"), size);
        // The cast gives null if some other controller is on top, so the assertion also proves
        // that the capture screen opened.
        auto* screen = qobject_cast<MorvikCaptureViewController*>(open.navigation.topViewController());
        ASSERT_TRUE(screen);
        QWidget* menu = screen->captureMenuView();
        ASSERT_TRUE(menu);
        const int w = size.width();
        const int h = size.height();
        // A square window counts as landscape and has the menu at the left edge.
        const bool portrait = h > w;
        // A 360 by 640 window has a bar 60 high at y = 580 across its full width. At 640 by 360
        // the menu is a column 90 wide over the full height.
        EXPECT_EQ(menu->geometry(), portrait ? QRect(0, h - 60, w, 60) : QRect(0, 0, 90, h));
        // Direct children alone, so labels or icons inside an item are not counted as items.
        const QList<QWidget*> items = menu->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_EQ(items.size(), MorvikCaptureMenu::itemCount);
        for (int i = 0; i < items.size(); ++i) {
            const QRect frame = items.at(i)->geometry();
            // At a width of 360 each item is 72 wide, and item 2 starts at x = 144; in landscape
            // it starts at y = 120. The division drops the remainder, so a width of 364 also gives
            // 72 and leaves 4 pixels at the right. The height is taken from the item itself and so
            // is not checked.
            EXPECT_EQ(frame, portrait ? QRect(i * (w / 5), 0, w / 5, frame.height()) : QRect(0, 60 * i, 90, frame.height()))
                << "item " << i;
        }
    }
}

}  // namespace
