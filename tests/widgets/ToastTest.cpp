// The toast: where it stands, when it is seen, and its early removal.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "HostedPanels.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

class ToastTest : public widgets_test::HostedPanels {
protected:
    MorvikWidgetToast* add(MorvikWidgetToast* toast)
    {
        EXPECT_NE(toast, nullptr);
        toast->messageLabel()->setText(QStringLiteral("Clap Detected !"));
        platform::addSubview(host.get(), toast);
        return toast;
    }

    // Whether anything of the toast is drawn at its place (the screen is white).
    bool seen(const QRect& place) const
    {
        // Renders the host with its children. The place must lie inside the host, because a pixel
        // outside the image has an invalid colour, which differs from white and would count as
        // seen.
        const QImage screen = host->grab().toImage();
        // QRect's bottom and right are the last pixels inside it, hence the inclusive bounds: top
        // 100 with height 10 ends at 109.
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (screen.pixelColor(x, y) != QColor(Qt::white))
                    return true;
        return false;
    }
};

TEST_F(ToastTest, StandsCentredOneOwnHeightAboveTheBottom)
{
    struct Case {
        int style;
        QSize host;
    };
    const Case cases[] = {{0, {360, 480}}, {0, {640, 360}}, {1, {360, 640}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host.width());
        host->resize(c.host);
        MorvikWidgetToast* toast = add(MorvikWidgetToast::initWithStyle(c.style));
        const QSize size = toast->size();
        // One height for the toast and one for the gap beneath it, so its lower edge stands its
        // own height above the host's.
        EXPECT_EQ(toast->y(), c.host.height() - 2 * size.height());
        // Both widths are halved separately in whole numbers, so an odd width rounds down before
        // the subtraction.
        EXPECT_EQ(toast->x(), c.host.width() / 2 - size.width() / 2);
        delete toast;
    }
    // The interface file's default toast, the way the placement is usually told.
    host->resize(360, 480);
    MorvikWidgetToast* toast = add(MorvikWidgetToast::init());
    // With a height of 60 in a host of 480, the top is 480 - 2 * 60 = 360; after the resize below
    // it is 360 - 120 = 240.
    EXPECT_EQ(toast->height(), 60);
    EXPECT_EQ(toast->y(), 360);

    host->resize(640, 360);
    EXPECT_EQ(toast->y(), 240) << "it follows its host's shape";
}

TEST_F(ToastTest, IsSeenFromHalfASecondUntilItsIntervalAndPopOutHaveRun)
{
    struct Case {
        const char* what;
        std::function<MorvikWidgetToast*()> make;
        double interval;  // negative: the construction's own
        double shownFor;
    };
    const Case cases[] = {
        {"clap detected, 1 s", [] { return MorvikWidgetToast::initWithStyle(1); }, 1.0, 1.0},
        {"default, owner sets none", [] { return MorvikWidgetToast::init(); }, -1.0, 4.0},
        {"default, 5 s", [] { return MorvikWidgetToast::init(); }, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MorvikWidgetToast* made = c.make();
        // Set before the toast is added to the host; a negative interval leaves the constructed
        // value in place, so the default case really tests the default.
        if (c.interval >= 0)
            made->setShowInterval(c.interval);
        MorvikWidgetToast* toast = add(made);
        QPointer<MorvikWidgetToast> alive(toast);
        // Kept as a copy because the place is examined again after the toast has been destroyed.
        const QRect place = toast->geometry();
        // With the half-second delay, a toast shown for 1 s starts its pop-out at 1.5 s and the 4
        // s default at 4.5 s.
        const double popOut = MorvikWidgetToast::showDelay + c.shownFor;
        const double gone = popOut + platform::PopPanel::duration;

        // Times count from adding the toast and must rise. Since 0.81 comes before popOut - 0.01,
        // a new case has to be shown for more than about 0.32 s.
        const struct {
            double at;
            bool seen;
            double scale;  // negative: between key values
        } moments[] = {
            {0.0, false, 0.0},  {0.49, false, 0.0}, {0.51, true, -1}, {0.81, true, 1.0},
            {popOut - 0.01, true, 1.0}, {popOut + 0.15, true, -1}, {gone - 0.01, true, -1},
        };
        double now = 0.0;
        for (const auto& m : moments) {
            SCOPED_TRACE(m.at);
            // The clock moves by differences: going from 0.49 to 0.51 advances it by 0.02.
            advance(m.at - now);
            now = m.at;
            // Stops the test if the toast went too soon, since its pop panel is used below.
            ASSERT_FALSE(alive.isNull());
            EXPECT_EQ(seen(place), m.seen);
            if (m.scale >= 0) {
                EXPECT_DOUBLE_EQ(toast->popPanel()->contentScale(), m.scale);
            }
        }
        // The last moment was 0.01 before the end, so this passes the end by 0.01.
        advance(0.02);
        EXPECT_TRUE(alive.isNull());
        EXPECT_FALSE(seen(place));
    }
}

TEST_F(ToastTest, AnOwnerMayTakeItAwayEarly)
{
    struct Case {
        const char* what;
        double at;
        bool seenOnTheWayOut;
    };
    // 0.2 s falls within the delay before showing, so that toast must stay unseen even while it is
    // being removed.
    const Case cases[] = {{"before it shows", 0.2, false}, {"while it shows", 1.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MorvikWidgetToast* toast = add(MorvikWidgetToast::init());
        QPointer<MorvikWidgetToast> alive(toast);
        const QRect place = toast->geometry();
        advance(c.at);
        toast->animateOutAndRemove();
        // Looks in the middle of the pop-out; the further 0.16 s makes 0.31 s in all, just past
        // its end.
        advance(0.15);
        EXPECT_EQ(seen(place), c.seenOnTheWayOut);
        advance(0.16);
        EXPECT_TRUE(alive.isNull());
        advance(10.0);  // its own steps were due in this time
        EXPECT_FALSE(seen(place));
    }
}

// Counts the presses that reach it.
class PressCounter : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Accepting the event stops Qt from passing the press on to the parent widget.
        event->accept();
    }
};

TEST(ToastInput, PressesOnItReachTheViewBeneath)
{
    // Declared before the host, so it is destroyed after the host and the widgets in it.
    platform::ManualClock clock;
    QWidget host;
    host.resize(360, 640);
    auto* beneath = new PressCounter(&host);  // the screen's own view, the camera preview say
    beneath->setGeometry(host.rect());
    // The window handle used for the click exists only once the host has its native window, which
    // showing it creates.
    host.show();
    MorvikWidgetToast* toast = MorvikWidgetToast::init();
    platform::addSubview(&host, toast);
    // One second is past the half-second delay and before the default toast's pop-out at 4.5 s, so
    // the toast is on screen when pressed.
    clock.advance(1.0);

    // Through the window, which finds the widget under the pointer as for a user.
    QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, toast->geometry().center());
    EXPECT_EQ(beneath->presses, 1);
}

}  // namespace
