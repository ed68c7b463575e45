// The camera configuration panel: which modes it offers a camera, which it shows
// chosen, and what Set, Dismiss and Touch Adjust do.
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "CaptureScreenFixture.h"
#include "capture/MorvikWidgetCaptureMore.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/ui/PopPanel.h"
#include "support/QtPrinters.h"

namespace {

using capture_testing::CaptureScreenFixture;
using namespace platform::camera;

// Object names of the mode buttons, group by group. The helpers below return names in this order,
// so expected lists must follow it too.
const QStringList kModeButtons = {
    QStringLiteral("exposureAuto"),     QStringLiteral("exposureContinuous"),     QStringLiteral("exposureLocked"),
    QStringLiteral("focusAuto"),        QStringLiteral("focusContinuous"),        QStringLiteral("focusLocked"),
    QStringLiteral("flashAuto"),        QStringLiteral("flashOff"),               QStringLiteral("flashOn"),
    QStringLiteral("whiteBalanceAuto"), QStringLiteral("whiteBalanceContinuous"), QStringLiteral("whiteBalanceLocked"),
};

class CameraSettingsPanelTest : public CaptureScreenFixture {
protected:
    // Opened over the screen as the capture menu opens it.
    void open(const std::shared_ptr<CaptureDevice>& camera)
    {
        panel = MorvikWidgetCaptureMore::init();
        ASSERT_NE(panel, nullptr);
        panel->setDelegate(&screen);
        panel->checkValidSettings(camera);
        panel->selectCurrentModes(camera);
        panel->setGeometry(screen.view()->geometry());
        platform::addSubview(screen.view(), panel);
        // Moves the test clock on by the panel's own duration, so that the tests do not act on a
        // panel that is still opening.
        clock.advance(platform::PopPanel::duration);
    }
    QPushButton* button(const QString& name) const { return panel->findChild<QPushButton*>(name); }
    // Collects the names of the mode buttons for which the given QPushButton member function
    // returns true. Each name in the list must exist in the panel, as findChild gives null for one
    // that does not.
    QStringList where(bool (QPushButton::*test)() const) const
    {
        QStringList names;
        for (const QString& name : kModeButtons)
            if ((button(name)->*test)())
                names.append(name);
        return names;
    }
    QStringList enabled() const { return where(&QPushButton::isEnabled); }
    QStringList selected() const { return where(&QPushButton::isChecked); }
    void close(const char* name)
    {
        button(QString::fromLatin1(name))->click();
        clock.advance(platform::PopPanel::duration);
        // A widget released with deleteLater() is destroyed when its DeferredDelete event is
        // delivered. No event loop runs here, so the event is delivered by hand, and the panel is
        // really gone when close() returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Turns null when the widget is destroyed, which lets a test see that the panel removed itself
    // without touching a dead pointer.
    QPointer<MorvikWidgetCaptureMore> panel;
};

TEST_F(CameraSettingsPanelTest, ItOffersOnlyTheModesOfTheCameraAndShowsThoseSetNow)
{
    struct Case {
        const char* name;
        SyntheticCameraSpec camera;
        QStringList enabled;
        QStringList selected;
        bool touchAdjust;
    };
    // What is enabled and what is selected are separate questions: the front camera shows
    // focusLocked and flashOff as chosen although both buttons are disabled, because they are the
    // modes it is in.
    const Case cases[] = {
        {"back camera", SyntheticCameraSpec::backCamera(), kModeButtons,
         {QStringLiteral("exposureContinuous"), QStringLiteral("focusContinuous"), QStringLiteral("flashOff"),
          QStringLiteral("whiteBalanceContinuous")},
         true},
        {"front camera without focus or flash", SyntheticCameraSpec::frontCamera(),
         {QStringLiteral("exposureAuto"), QStringLiteral("exposureContinuous"), QStringLiteral("exposureLocked"),
          QStringLiteral("whiteBalanceAuto"), QStringLiteral("whiteBalanceContinuous"), QStringLiteral("whiteBalanceLocked")},
         {QStringLiteral("exposureContinuous"), QStringLiteral("focusLocked"), QStringLiteral("flashOff"),
          QStringLiteral("whiteBalanceContinuous")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cameras are set before the screen is shown, so that the screen comes up with the one
        // under test; hide() at the end of the round lets the next case start over.
        useCameras({c.camera});
        show();
        open(screen.videoDevice());
        EXPECT_EQ(enabled(), c.enabled);
        EXPECT_EQ(selected(), c.selected);
        EXPECT_EQ(button(QStringLiteral("touchAdjust"))->isEnabled(), c.touchAdjust);
        // The configured camera belongs to the class, not to one panel, so it has to be cleared on
        // closing or it would still name a camera after the panel is gone.
        EXPECT_EQ(MorvikWidgetCaptureMore::configuredCamera(), screen.videoDevice());
        close("cancelButton");
        EXPECT_EQ(MorvikWidgetCaptureMore::configuredCamera(), nullptr);
        hide();
    }
}

TEST_F(CameraSettingsPanelTest, AChoiceReplacesTheOtherModesOfItsGroup)
{
    show();
    open(screen.videoDevice());
    button(QStringLiteral("exposureLocked"))->click();
    button(QStringLiteral("flashOn"))->click();
    button(QStringLiteral("flashOn"))->click();  // a second press keeps it chosen
    // Only the groups of the pressed buttons change; focus and white balance keep the modes read
    // from the camera when the panel opened.
    EXPECT_EQ(selected(), (QStringList{QStringLiteral("exposureLocked"), QStringLiteral("focusContinuous"),
                                       QStringLiteral("flashOn"), QStringLiteral("whiteBalanceContinuous")}));
}

TEST_F(CameraSettingsPanelTest, SetAppliesTheChoiceAndDismissLeavesTheCameraAsItWas)
{
    // Both rounds press the same two buttons and differ only in how the panel is closed, so a
    // difference in the camera's modes comes from that last press.
    struct Case {
        const char* closeWith;
        ExposureMode exposure;
        FlashMode flash;
    };
    for (const Case& c : {Case{"cancelButton", ExposureMode::ContinuousAutoExposure, FlashMode::Off},
                          Case{"commitButton", ExposureMode::Locked, FlashMode::Auto}}) {
        SCOPED_TRACE(c.closeWith);
        show();
        open(screen.videoDevice());
        button(QStringLiteral("exposureLocked"))->click();
        button(QStringLiteral("flashAuto"))->click();
        close(c.closeWith);
        EXPECT_EQ(panel, nullptr) << "the panel removed itself";
        EXPECT_EQ(screen.videoDevice()->exposureMode(), c.exposure);
        EXPECT_EQ(screen.videoDevice()->flashMode(), c.flash);
        // No focus button was pressed, so Set must leave the focus mode as it was.
        EXPECT_EQ(screen.videoDevice()->focusMode(), FocusMode::ContinuousAutoFocus);

        // A new panel reads its selection from the camera. After Dismiss the exposure lock must
        // not be shown, as the choice went with the old panel; after Set it must be.
        open(screen.videoDevice());
        EXPECT_EQ(button(QStringLiteral("exposureLocked"))->isChecked(), c.exposure == ExposureMode::Locked);
        close("cancelButton");
        hide();
    }
}

TEST_F(CameraSettingsPanelTest, SetSkipsWhatTheCameraCannotDo)
{
    useCameras({SyntheticCameraSpec::frontCamera()});
    show();
    open(screen.videoDevice());
    // Makes the panel hold a choice that this camera cannot carry out, which a click could not do
    // because a disabled button ignores it.
    button(QStringLiteral("focusAuto"))->setChecked(true);  // as a disabled button cannot be pressed
    button(QStringLiteral("whiteBalanceLocked"))->click();
    close("commitButton");
    // The unsupported focus mode is passed over by itself: focus stays locked, while the white
    // balance chosen along with it is still applied.
    EXPECT_EQ(screen.videoDevice()->focusMode(), FocusMode::Locked);
    EXPECT_EQ(screen.videoDevice()->whiteBalanceMode(), WhiteBalanceMode::Locked);
}

TEST_F(CameraSettingsPanelTest, ACameraThatRefusesTheLockKeepsItsModes)
{
    SyntheticCameraSpec stubborn = SyntheticCameraSpec::backCamera();
    // Set before the screen is shown, so the refusal already applies when the screen first
    // configures the camera.
    stubborn.refusesConfigurationLock = true;
    useCameras({stubborn});
    show();
    EXPECT_EQ(screen.videoDevice()->flashMode(), FlashMode::Auto) << "not even the default configuration";
    open(screen.videoDevice());
    // Picks a mode other than the current Auto, so that a change made in spite of the refused lock
    // would be seen below.
    button(QStringLiteral("flashOff"))->click();
    close("commitButton");
    EXPECT_EQ(screen.videoDevice()->flashMode(), FlashMode::Auto);
}

TEST_F(CameraSettingsPanelTest, TouchAdjustClosesThePanelAndPutsTheScreenInTouchAdjustMode)
{
    show();
    open(screen.videoDevice());
    close("touchAdjust");
    EXPECT_EQ(panel, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Ajudsting by touch")));
    // The mode is asked of the class and not of this screen, and it must be on once the panel has
    // closed.
    EXPECT_TRUE(MorvikCaptureViewController::isTouchAdjustMode());
    EXPECT_FALSE(menu()->isVisible());
}

}  // namespace
