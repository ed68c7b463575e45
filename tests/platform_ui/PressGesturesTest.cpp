// Taps and long presses from mouse events, timed by the clock.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/ui/PressGestures.h"
#include "platform/dispatch/Clock.h"

namespace {

TEST(PressGesturesTest, APressIsATapALongPressOrNothing)
{
    // Wander stands for a pointer that leaves the pressed spot before the button is let go.
    enum class Ending { Release, Wander };
    struct Case {
        const char* name;
        double held;
        Ending ending;
        int taps;
        int longPresses;
    };
    // The limit is 1.0 s and belongs to the long press: 0.99 s is still a tap, while exactly 1.0 s
    // is a long press and its release adds no tap.
    const Case cases[] = {
        {"quick press", 0.1, Ending::Release, 1, 0},
        {"held just under the time", 0.99, Ending::Release, 1, 0},
        {"held for the time", 1.0, Ending::Release, 0, 1},
        {"wandered off", 0.1, Ending::Wander, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ManualClock clock;
        QWidget view;
        view.resize(200, 200);
        platform::PressGestures gestures(&view, 1.0);
        int taps = 0;
        int longPresses = 0;
        QPoint longPressAt;
        QObject::connect(&gestures, &platform::PressGestures::tapped, [&](QPoint) { ++taps; });
        QObject::connect(&gestures, &platform::PressGestures::longPressBegan, [&](QPoint at) {
            ++longPresses;
            longPressAt = at;
        });

        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, 50));
        // The hold passes on the manual clock, so even the long press takes no real time.
        clock.advance(c.held);
        if (c.ending == Ending::Wander)
            QTest::mouseMove(&view, QPoint(80, 50));
        // A release 2 and 1 pixels away from the press still counts as a tap; the wandering
        // pointer has moved 30 pixels and gives nothing.
        QTest::mouseRelease(&view, Qt::LeftButton, {}, c.ending == Ending::Wander ? QPoint(80, 50) : QPoint(52, 51));
        // Goes well past the limit after the release, so a long press still waiting to fire would
        // show up in the counts.
        clock.advance(2.0);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(longPresses, c.longPresses);
        if (c.longPresses) {
            // The reported place is where the button went down, not the release at (52, 51).
            EXPECT_EQ(longPressAt, QPoint(50, 50));
        }
    }
}

}  // namespace
