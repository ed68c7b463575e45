// The live picture: made only while a running session is watched, fitted by the
// gravity, turned with the screen and mirrored for a front camera.
#include <gtest/gtest.h>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/VideoPreviewView.h"
#include "platform/dispatch/Clock.h"

namespace {

using namespace platform::camera;

class VideoPreviewViewTest : public ::testing::Test {
protected:
    // Adds each video device at the wanted position, so a position without a match would still
    // yield a running session, but one with no input. The preset is chosen before inputs are added
    // and the session starts.
    std::shared_ptr<CaptureSession> runningSession(DevicePosition position, SessionPreset preset)
    {
        CameraSystem::useSyntheticCameras();
        std::shared_ptr<CaptureSession> session = CaptureSession::create();
        session->setSessionPreset(preset);
        for (const std::shared_ptr<CaptureDevice>& device : CaptureDevice::devicesWithMediaType(MediaType::Video))
            if (device->position() == position)
                session->addInput(CaptureDeviceInput::deviceInputWithDevice(device));
        session->startRunning();
        return session;
    }
    // Pictures are driven by advance() on this clock, not by waiting; the tests step it after
    // creating a view and before reading a frame.
    platform::ManualClock clock;
};

TEST_F(VideoPreviewViewTest, AWatchedSessionShowsTheMovingPictureTurnedForTheScreen)
{
    const std::shared_ptr<CaptureSession> session = runningSession(DevicePosition::Back, SessionPreset::Preset640x480);
    VideoPreviewView view(session);
    clock.advance(0.1);
    const QImage first = view.currentFrame();
    EXPECT_EQ(first.size(), QSize(640, 480));
    clock.advance(1.0);
    EXPECT_NE(view.currentFrame(), first) << "the picture moves with the clock";

    EXPECT_TRUE(view.isOrientationSupported());
    view.setOrientation(VideoOrientation::Portrait);
    clock.advance(0.1);
    // Portrait turns the 640x480 picture by a quarter, so width and height change places.
    EXPECT_EQ(view.currentFrame().size(), QSize(480, 640));
    EXPECT_FALSE(view.isMirrored());
}

TEST_F(VideoPreviewViewTest, LargePicturesArePreviewedSmallerAndAFrontCameraIsMirrored)
{
    const std::shared_ptr<CaptureSession> back = runningSession(DevicePosition::Back, SessionPreset::Preset1920x1080);
    VideoPreviewView backView(back);
    clock.advance(0.1);
    // The preview is reduced by a third of each side's length, 1920 / 3 = 640 and 1080 / 3 = 360,
    // which keeps the 16:9 shape.
    EXPECT_EQ(backView.currentFrame().size(), QSize(640, 360));

    const std::shared_ptr<CaptureSession> front = runningSession(DevicePosition::Front, SessionPreset::High);
    VideoPreviewView frontView(front);
    EXPECT_TRUE(frontView.isMirrored());
}

TEST_F(VideoPreviewViewTest, AStoppedSessionShowsNoNewPicture)
{
    const std::shared_ptr<CaptureSession> session = runningSession(DevicePosition::Back, SessionPreset::Medium);
    VideoPreviewView view(session);
    clock.advance(0.1);
    session->stopRunning();
    // Taken after the stop, so the comparison covers just the second that passes while the session
    // is stopped.
    const QImage last = view.currentFrame();
    clock.advance(1.0);
    EXPECT_EQ(view.currentFrame(), last);
}

// The picture is 4:3 and the bounds are tall. Resize ignores the shape and fills the bounds.
// ResizeAspect takes the smaller scale, 360 / 640 = 0.5625, giving a height of 270 and a top
// margin of (640 - 270) / 2 = 185. ResizeAspectFill takes the larger, 640 / 480 = 4/3, giving a
// width of about 853.33 centred on x = 180, so the left edge lies at about -246.67, outside the
// bounds.
TEST(VideoGravityTest, ThePictureIsFittedByTheGravity)
{
    struct Case {
        VideoGravity gravity;
        QRectF expected;
    };
    const QRectF bounds(0, 0, 360, 640);
    const Case cases[] = {
        {VideoGravity::Resize, bounds},
        {VideoGravity::ResizeAspect, QRectF(0, 185, 360, 270)},
        {VideoGravity::ResizeAspectFill, QRectF(180 - 640.0 * 4 / 6, 0, 640.0 * 4 / 3, 640)},
    };
    for (const Case& c : cases) {
        const QRectF r = VideoPreviewView::pictureRect(QSizeF(640, 480), bounds, c.gravity);
        // The widths built from 4/3 have no exact binary form, hence a tolerance instead of
        // equality.
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-6);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-6);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-6);
    }
}

}  // namespace
