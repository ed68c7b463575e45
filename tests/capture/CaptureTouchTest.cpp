// Touches on the capture screen: the menu's visibility, focus and exposure at a point
// (its conversion into the camera's space for every gravity), touch-adjust mode with
// its hint and focus square, and the dimming in two stages.
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

#include "CaptureScreenFixture.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/WidgetAlpha.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"
#include "support/QtPrinters.h"

namespace {

using capture_testing::CaptureScreenFixture;
using namespace platform::camera;

// The sensor's axes are turned against the view's: its x runs down the screen and its y from the
// right edge to the left. In a 360x640 view, {90, 160} therefore gives x = 160/640 = 0.25 and y =
// 1 - 90/360 = 0.75. Mirroring drops the flip, which leaves y at 0.25.
TEST(PointOfInterestTest, AViewPointLandsInTheSensorsSpaceForEveryGravity)
{
    struct Case {
        const char* name;
        QPointF point;
        QSizeF view;
        VideoGravity gravity;
        bool mirrored;
        QPointF expected;
    };
    const QSizeF portrait(360, 640);
    const QSizeF landscape(640, 360);
    // The 640x480 sensor appears as a 480x640 picture. Filling 360x640 keeps scale 1 and crops 60
    // from each side, so the corner gets y = 1 - 60/480 = 0.875. Filling 640x360 scales by 4/3 and
    // crops about 246.7 at the top, so x = 246.7/853.3 = 0.2890625. Fitting 360x640 scales by 0.75
    // and leaves bars of 80, so {90, 200} gets x = 120/480 = 0.25. Points in a bar fall back to
    // the centre.
    const Case cases[] = {
        {"resize", {90, 160}, portrait, VideoGravity::Resize, false, {0.25, 0.75}},
        {"resize, mirrored", {90, 160}, portrait, VideoGravity::Resize, true, {0.25, 0.25}},
        {"fill, portrait, centre", {180, 320}, portrait, VideoGravity::ResizeAspectFill, false, {0.5, 0.5}},
        {"fill, portrait, corner", {0, 0}, portrait, VideoGravity::ResizeAspectFill, false, {0.0, 0.875}},
        {"fill, landscape, centre", {320, 180}, landscape, VideoGravity::ResizeAspectFill, false, {0.5, 0.5}},
        {"fill, landscape, corner", {0, 0}, landscape, VideoGravity::ResizeAspectFill, false, {0.2890625, 1.0}},
        {"fit, portrait, in the picture", {90, 200}, portrait, VideoGravity::ResizeAspect, false, {0.25, 0.75}},
        {"fit, portrait, far edge of the bar", {180, 640}, portrait, VideoGravity::ResizeAspect, false, {0.5, 0.5}},
        {"fit, landscape, in the bar", {100, 180}, landscape, VideoGravity::ResizeAspect, false, {0.5, 0.5}},
        {"fit, landscape, in the picture", {320, 90}, landscape, VideoGravity::ResizeAspect, false, {0.25, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF q =
            MorvikCaptureViewController::pointOfInterest(c.point, c.view, QSizeF(640, 480), c.gravity, c.mirrored);
        EXPECT_NEAR(q.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(q.y(), c.expected.y(), 1e-9);
    }
    // Without a port size the picture cannot be placed in the view, so even a point near the
    // corner yields the centre.
    EXPECT_EQ(MorvikCaptureViewController::pointOfInterest({10, 10}, portrait, std::nullopt,
                                                           VideoGravity::ResizeAspectFill, false),
              QPointF(0.5, 0.5))
        << "no video port";
}

class CaptureTouchTest : public CaptureScreenFixture {
protected:
    // Searches the whole view tree and still finds a square that is waiting for deferred deletion,
    // so those deletions must be flushed before expecting none.
    QList<QLabel*> squares() { return screen.view()->findChildren<QLabel*>(QStringLiteral("touchedSquare")); }
    // Null when there is no hint. One that is popping out is still found while it remains in the
    // view tree.
    MorvikWidgetToast* hint() { return screen.view()->findChild<MorvikWidgetToast*>(); }
    double dim() { return WidgetAlpha::of(screen.dimView()); }
};

TEST_F(CaptureTouchTest, ATapOnThePictureTogglesTheMenuAndEndsTheDimming)
{
    show();
    screen.handleTapGesture({180, 320});
    EXPECT_FALSE(menu()->isVisible());
    screen.handleTapGesture({180, 320});
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_TRUE(squares().isEmpty()) << "no focus outside touch-adjust mode";
}

TEST_F(CaptureTouchTest, TheScreenDimsToHalfThenFullAndATapUndims)
{
    show();
    screen.startDimTimer();
    // Each stage takes 60 seconds: 59.9 is just short of the first, and the next step reaches
    // 60.5, which leaves time for the fade to finish before the level is read.
    clock.advance(59.9);
    EXPECT_EQ(dim(), 0.0);
    clock.advance(0.6);
    EXPECT_NEAR(dim(), 0.35, 1e-6);
    clock.advance(60.0);
    EXPECT_NEAR(dim(), 0.7, 1e-6);
    EXPECT_EQ(MorvikCaptureViewController::dimStage(), 1);

    screen.handleTapGesture({180, 320});
    EXPECT_TRUE(menu()->isVisible()) << "a tap on a dimmed screen only undims";
    clock.advance(0.5);
    EXPECT_EQ(dim(), 0.0);
    EXPECT_EQ(MorvikCaptureViewController::dimStage(), 0);
    // With the half second above, this is 60.5 seconds after the tap, enough for the first stage
    // only if the count began again at the tap.
    clock.advance(60.0);
    EXPECT_NEAR(dim(), 0.35, 1e-6) << "the tap restarted the delay";
}

TEST_F(CaptureTouchTest, FullBrightnessNeverDims)
{
    setSetting(QStringLiteral("capturebrightness"), 100);
    show();
    screen.startDimTimer();
    clock.advance(200.0);
    EXPECT_EQ(dim(), 0.0);
}

TEST_F(CaptureTouchTest, TouchAdjustShowsTheHintThenTheNextTapFocusesThere)
{
    show();
    screen.touchAdjustCallback();
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_TRUE(MorvikCaptureViewController::isTouchAdjustMode());
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->messageLabel()->text(), QStringLiteral("Touch to set the Focus and Exposure"));
    EXPECT_EQ(hint()->subMessageLabel()->text(), QStringLiteral("You can also do that by long pressing on the screen"));
    EXPECT_EQ(hint()->showInterval(), 4.0);
    // Only one of the hint's 4 seconds passes, so when it is found popping out below, the tap is
    // the cause and not its own timeout.
    clock.advance(1.0);

    screen.handleTapGesture({180, 320});
    const std::shared_ptr<CaptureDevice> camera = screen.videoDevice();
    EXPECT_EQ(camera->focusMode(), FocusMode::AutoFocus);
    EXPECT_EQ(camera->focusPointOfInterest(), QPointF(0.5, 0.5));
    EXPECT_EQ(camera->exposurePointOfInterest(), QPointF(0.5, 0.5));
    EXPECT_TRUE(log.contains(QStringLiteral("Touched point {0.5, 0.5}")));
    EXPECT_FALSE(MorvikCaptureViewController::isTouchAdjustMode());
    ASSERT_EQ(squares().size(), 1);
    EXPECT_EQ(squares().front()->geometry().center(), QPoint(180, 320));
    EXPECT_TRUE(hint()->popPanel()->isPoppingOut()) << "the hint goes with the first touch";

    clock.advance(0.5);
    EXPECT_TRUE(menu()->isVisible()) << "the menu comes back";
    EXPECT_EQ(squares().front()->width(), 60) << "shrunk to half";
    clock.advance(1.0);
    // No event loop runs here, so objects released with deleteLater stay in the view tree until
    // their deletion events are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(squares().isEmpty()) << "faded and removed";

    screen.handleTapGesture({180, 320});
    EXPECT_FALSE(menu()->isVisible()) << "the next tap toggles the menu again";
}

TEST_F(CaptureTouchTest, ALongPressFocusesUnlessACaptureRuns)
{
    show();
    startCapture();
    // A running capture blocks the touch, so the camera keeps its continuous focus. Pausing lifts
    // the block, and the same press then takes effect.
    screen.handleLongPressGesture({90, 160});
    EXPECT_TRUE(squares().isEmpty());
    EXPECT_EQ(screen.videoDevice()->focusMode(), FocusMode::ContinuousAutoFocus);

    screen.captureThread()->setCapturePaused(true);
    screen.handleLongPressGesture({90, 160});
    EXPECT_EQ(squares().size(), 1);
    EXPECT_EQ(screen.videoDevice()->focusMode(), FocusMode::AutoFocus);
}

TEST_F(CaptureTouchTest, ACameraThatRefusesTheLockIgnoresTheTouch)
{
    SyntheticCameraSpec stubborn = SyntheticCameraSpec::backCamera();
    stubborn.refusesConfigurationLock = true;
    useCameras({stubborn});
    show();
    // No capture is started here, so the refused lock is what keeps the square away and the focus
    // mode unchanged.
    screen.handleLongPressGesture({90, 160});
    EXPECT_TRUE(squares().isEmpty());
    EXPECT_EQ(screen.videoDevice()->focusMode(), FocusMode::ContinuousAutoFocus);
}

}  // namespace
