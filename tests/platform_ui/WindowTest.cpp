// The window as a desktop window: its least size per shape, its place across runs.
#include <gtest/gtest.h>


#include "platform/ui/Window.h"
#include "support/QtPrinters.h"

namespace {

using platform::Window;

// The shape asked for picks the minimum: 300x200 is wide and grows to 480x320, 240x400 is tall and
// grows to 320x480. A square counts as wide, so 400x400 becomes 480x400.
TEST(Window, NeverSmallerThanTheSmallestScreenInEitherShape)
{
    struct Case {
        QSize asked;
        QSize given;
    };
    const Case cases[] = {
        {{320, 480}, {320, 480}}, {{480, 320}, {480, 320}}, {{300, 200}, {480, 320}}, {{240, 400}, {320, 480}},
        {{320, 400}, {320, 480}}, {{400, 400}, {480, 400}}, {{1920, 1080}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.asked.width()).arg(c.asked.height()).toStdString());
        Window window;
        window.show();
        window.resize(c.asked);
        EXPECT_EQ(window.size(), c.given);
    }
}

// The first window is closed and destroyed before the second exists, so the size can't come from a
// live window.
TEST(Window, RemembersItsSizeAcrossRuns)
{
    {
        Window first;
        first.makeKeyAndVisible();
        first.resize(800, 1000);
        first.close();
    }
    Window next;
    next.makeKeyAndVisible();
    EXPECT_EQ(next.size(), QSize(800, 1000));
    // The remembered size outlives this test, so the default is put back before closing.
    next.resize(Window::defaultSize);
    next.close();
}

}  // namespace
