// The capture screen's camera session: the preset and its label, the fallback when
// the camera is refused, the front camera, and the screen's life with the display,
// the battery, memory warnings and rotation.
#include <gtest/gtest.h>

#include <algorithm>

#include "CaptureScreenFixture.h"
#include "CaptureTestSupport.h"
#include "capture/MorvikCaptureThread.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/device/Battery.h"
#include "platform/device/IdleTimer.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

using capture_testing::CaptureScreenFixture;
using platform::InterfaceOrientation;
using namespace platform::camera;

class CaptureScreenTest : public CaptureScreenFixture {};

TEST_F(CaptureScreenTest, TheElapsedLabelFitsItsTextAndGoesWhenItHasNone)
{
    show();
    QLabel* label = screen.elapsedTimeLabel();
    // The label is fitted again for a small view, the fixture's own portrait size and a wide one.
    // Each time the text has to fit, inside the view and clear of the flip button.
    for (const QSize size : {QSize(320, 480), QSize(360, 640), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        screen.view()->resize(size);
        label->setText(QStringLiteral("Delaying 2000 ms"));
        screen.fitElapsedTimeLabel();
        // isVisibleTo() asks about the label relative to the view, so the answer does not depend
        // on whether the window itself is on screen.
        EXPECT_TRUE(label->isVisibleTo(screen.view()));
        EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
        EXPECT_TRUE(screen.view()->rect().contains(label->geometry()));
        EXPECT_FALSE(label->geometry().intersects(screen.flipCameraButton()->geometry()));
        label->clear();  // a start that failed
        screen.fitElapsedTimeLabel();
        EXPECT_FALSE(label->isVisibleTo(screen.view()));
    }
}

TEST_F(CaptureScreenTest, TheResolutionSettingChoosesThePresetAndItsLabel)
{
    struct Case {
        const char* resolution;
        InterfaceOrientation orientation;
        SessionPreset preset;
        const char* label;
    };
    // "360p" has two rows because its preset depends on the orientation while its label does not.
    // "4k" ends at High with the label "720p", the same pair the fallback tests below expect.
    const Case cases[] = {
        {"360p", InterfaceOrientation::Portrait, SessionPreset::Preset640x480, "360p"},
        {"360p", InterfaceOrientation::LandscapeRight, SessionPreset::Medium, "360p"},
        {"480p", InterfaceOrientation::Portrait, SessionPreset::Preset640x480, "480p"},
        {"720p", InterfaceOrientation::LandscapeLeft, SessionPreset::Preset1280x720, "720p"},
        {"1080p", InterfaceOrientation::Portrait, SessionPreset::Preset1920x1080, "1080p"},
        {"fullsensor", InterfaceOrientation::Portrait, SessionPreset::Photo, "Full Sensor"},
        {"4k", InterfaceOrientation::Portrait, SessionPreset::High, "720p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        setSetting(QStringLiteral("captureresolution"), QString::fromLatin1(c.resolution));
        // The setting is written before show() and the screen hidden at the end of the pass:
        // hiding drops the session, and the next show() builds one from the new setting.
        show(c.orientation);
        EXPECT_EQ(screen.captureSession()->sessionPreset(), c.preset);
        EXPECT_EQ(labelOf(2), QString::fromLatin1(c.label));
        EXPECT_EQ(screen.captureSession()->inputs().size(), 1);
        EXPECT_TRUE(screen.captureSession()->isRunning());
        hide();
    }
}

TEST_F(CaptureScreenTest, APresetTheRunningCameraLacksFallsBackToHigh)
{
    show();
    screen.flipCameraHandler();  // the front camera goes no higher than 640x480
    ASSERT_TRUE(screen.isUsingFrontCamera());
    // The front camera is already attached here, so it is the change of preset that fails. In the
    // next test the camera itself is refused while it is being added.
    screen.setSessionResolution(QStringLiteral("1080p"));
    EXPECT_EQ(screen.captureSession()->sessionPreset(), SessionPreset::High);
    // The label follows the preset and not the camera: High reads "720p" although this camera
    // stops at 640x480.
    EXPECT_EQ(labelOf(2), QStringLiteral("720p"));
}

TEST_F(CaptureScreenTest, ACameraRefusedAtThePresetIsTriedOnceMoreAtHigh)
{
    setSetting(QStringLiteral("captureresolution"), QStringLiteral("1080p"));
    // The back camera takes 1080p without a refusal, so the single log line counted below comes
    // from the flip to the front camera.
    show();
    screen.flipCameraHandler();
    EXPECT_EQ(log.count(QStringLiteral("Couldn't add video input")), 1);
    EXPECT_EQ(screen.captureSession()->sessionPreset(), SessionPreset::High);
    EXPECT_EQ(screen.captureSession()->inputs().size(), 1) << "taken at High";
    EXPECT_EQ(labelOf(2), QStringLiteral("720p"));

    // Flipping back asks for the 1080p of the setting again. If the High of the fallback were
    // kept, the back camera would run below what the user chose.
    screen.flipCameraHandler();
    EXPECT_EQ(screen.captureSession()->sessionPreset(), SessionPreset::Preset1920x1080) << "the fallback was used up";
}

TEST_F(CaptureScreenTest, ACameraRefusedTwiceOrUnopenableLeavesASessionWithoutInput)
{
    SyntheticCameraSpec smallOnly = SyntheticCameraSpec::backCamera();
    // With 640x480 as its single preset this camera can take neither 1080p nor High, so the first
    // try and the retry are both refused.
    smallOnly.presetSizes = {{SessionPreset::Preset640x480, {640, 480}}};
    SyntheticCameraSpec unopenable = SyntheticCameraSpec::backCamera();
    unopenable.refusesInput = true;
    struct Case {
        const char* name;
        SyntheticCameraSpec camera;
        const char* logLine;
        int times;
    };
    // The counts tell the two failures apart: a refused camera is tried again at High and logs
    // twice, while one that cannot be opened logs once, as no retry follows.
    for (const Case& c : {Case{"refused twice", smallOnly, "Couldn't add video input", 2},
                          Case{"cannot be opened", unopenable, "Couldn't create video input", 1}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        useCameras({c.camera});
        setSetting(QStringLiteral("captureresolution"), QStringLiteral("1080p"));
        show();
        EXPECT_EQ(log.count(QString::fromLatin1(c.logLine)), c.times);
        EXPECT_TRUE(screen.captureSession()->inputs().isEmpty());
        EXPECT_TRUE(screen.captureSession()->isRunning());
        // The preview exists even without an input, so the screen has something to lay out when no
        // camera could be added.
        EXPECT_NE(screen.previewLayer(), nullptr);
        hide();
    }
}

TEST_F(CaptureScreenTest, FlippingTakesTheFrontCameraWhereThereIsOne)
{
    struct Case {
        const char* name;
        QList<SyntheticCameraSpec> cameras;
        bool front;
    };
    // With a back camera alone the first flip leaves the screen where it was, and the second must
    // not end at a front camera either.
    for (const Case& c : {Case{"back and front", {SyntheticCameraSpec::backCamera(), SyntheticCameraSpec::frontCamera()}, true},
                          Case{"back only", {SyntheticCameraSpec::backCamera()}, false}}) {
        SCOPED_TRACE(c.name);
        useCameras(c.cameras);
        show();
        ASSERT_NE(screen.videoDevice(), nullptr);
        EXPECT_EQ(screen.videoDevice()->position(), DevicePosition::Back);
        screen.flipCameraHandler();
        EXPECT_EQ(screen.isUsingFrontCamera(), c.front);
        EXPECT_EQ(screen.videoDevice()->position(), c.front ? DevicePosition::Front : DevicePosition::Back);
        // The input of the session has to change along with the screen's own device; otherwise the
        // stills would come from the camera just left.
        EXPECT_EQ(screen.captureSession()->inputs().front()->device(), screen.videoDevice());
        screen.flipCameraHandler();
        EXPECT_FALSE(screen.isUsingFrontCamera());
        hide();
    }
}

TEST_F(CaptureScreenTest, ACameraStartsWithTheDefaultConfiguration)
{
    show();
    const std::shared_ptr<CaptureDevice> camera = screen.videoDevice();
    EXPECT_EQ(camera->flashMode(), FlashMode::Off);
    EXPECT_EQ(camera->exposureMode(), ExposureMode::ContinuousAutoExposure);
    EXPECT_EQ(camera->whiteBalanceMode(), WhiteBalanceMode::ContinuousAutoWhiteBalance);
    EXPECT_EQ(camera->focusMode(), FocusMode::ContinuousAutoFocus);
}

TEST_F(CaptureScreenTest, WithoutACameraTheScreenStillWorks)
{
    // An empty list means no camera at all, unlike the call without arguments in the fixture's
    // constructor, which gives a back and a front one.
    useCameras({});
    show();
    EXPECT_EQ(screen.videoDevice(), nullptr);
    EXPECT_TRUE(screen.captureSession()->inputs().isEmpty());
    EXPECT_EQ(labelOf(2), QStringLiteral("720p"));
    // The state before the tap is kept because the tap toggles the menu: what counts is that it
    // changes, whichever way.
    const bool wasVisible = menu()->isVisible();
    screen.handleTapGesture({180, 320});
    EXPECT_NE(menu()->isVisible(), wasVisible) << "the menu still answers";
}

TEST_F(CaptureScreenTest, WhileShownTheDisplayStaysAwakeAndTheCameraRuns)
{
    show();
    EXPECT_TRUE(platform::IdleTimer::shared().isDisabled());
    EXPECT_TRUE(platform::Battery::shared().isMonitoringEnabled());
    // A weak pointer, because a shared one held by the test would itself keep the session alive
    // and the last check could not succeed.
    const std::weak_ptr<CaptureSession> session = screen.captureSession();
    hide();
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
    EXPECT_FALSE(platform::Battery::shared().isMonitoringEnabled());
    EXPECT_EQ(screen.captureSession(), nullptr);
    // The screen lets go of its pointer at once, but other holders may release theirs a little
    // later, so this waits instead of checking once.
    EXPECT_TRUE(capture_testing::waitUntil([&] { return session.expired(); })) << "the session is dropped";
}

TEST_F(CaptureScreenTest, ALowBatteryEndsTheCaptureOnce)
{
    show();
    startCapture();
    platform::Battery& battery = platform::Battery::shared();
    // The levels close in on the limit from above: 0.06 and 0.05 leave the capture running, 0.04
    // stops it, and 0.03 must not stop it a second time.
    battery.setLevelOverride(0.06);
    EXPECT_TRUE(screen.captureThread()->isCapturing());
    battery.setLevelOverride(0.05);
    EXPECT_TRUE(screen.captureThread()->isCapturing()) << "5 % is not below 5 %";
    battery.setLevelOverride(0.04);
    EXPECT_FALSE(screen.captureThread()->isCapturing());
    battery.setLevelOverride(0.03);
    battery.clearLevelOverride();
    // A stop with a still in the project logs one such line, so a second line would show that the
    // drop to 0.03 had stopped the capture again.
    const qsizetype thumbnails = std::count_if(log.lines().cbegin(), log.lines().cend(), [](const QString& line) {
        return line.startsWith(QStringLiteral("Thumb saved at "));
    });
    EXPECT_EQ(thumbnails, 1) << "one stop";
    EXPECT_NE(screen.captureThread(), nullptr) << "the screen keeps the thread";
}

TEST_F(CaptureScreenTest, AMemoryWarningPausesARunningCapture)
{
    show();
    screen.didReceiveMemoryWarning();  // nothing to pause
    startCapture();
    // The same call as before, now with a capture to pause. Item 0 starts the capture and
    // afterwards shows "Continue" while it is paused.
    screen.didReceiveMemoryWarning();
    EXPECT_TRUE(screen.captureThread()->isPaused());
    EXPECT_EQ(labelOf(0), QStringLiteral("Continue"));
}

TEST_F(CaptureScreenTest, TheScreenTurnsOnlyWithoutACaptureAndNeverUpsideDown)
{
    show();
    EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    startCapture();
    // The same orientation was allowed above, so the running capture is the one thing that can
    // make the answer differ.
    EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
}

TEST_F(CaptureScreenTest, ARotationTurnsThePreviewAndBringsAHiddenMenuBack)
{
    show();
    // Hides the menu, so that the last check can show that the end of the rotation brings it back.
    menu()->toggleMenuVisible();
    // The calls keep the order of a real rotation: announced, orientation and size changed,
    // animated, finished. The layout is checked after the animation step, when the view already
    // measures 640x360.
    screen.willRotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft, 0.3);
    screen.setInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    screen.view()->resize(640, 360);
    screen.willAnimateRotationToInterfaceOrientation(InterfaceOrientation::LandscapeLeft, 0.3);
    const VideoPreviewView* preview = screen.previewLayer();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->orientation(), VideoOrientation::LandscapeLeft);
    EXPECT_EQ(preview->geometry(), QRect(0, 0, 640, 360));
    // Sideways the menu has a fixed width and takes the full height of the view, here 360.
    EXPECT_EQ(menu()->geometry().size(), QSize(MorvikCaptureMenu::landscapeWidth, 360)) << "laid out sideways";
    screen.didRotateFromInterfaceOrientation(InterfaceOrientation::Portrait);
    EXPECT_TRUE(menu()->isVisible());
}

}  // namespace
