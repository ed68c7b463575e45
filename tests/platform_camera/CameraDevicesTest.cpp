// Which cameras the app sees, and the rules for configuring one.
#include <gtest/gtest.h>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/core/Log.h"
#include "support/QtPrinters.h"

namespace {

using namespace platform::camera;

TEST(CameraDevicesTest, SyntheticCamerasAreListedInTheGivenOrderAndTheFirstIsTheDefault)
{
    // The front camera is given first, so a list sorted by position or a default fixed to the back
    // camera would fail here.
    CameraSystem::useSyntheticCameras({SyntheticCameraSpec::frontCamera(), SyntheticCameraSpec::backCamera()});
    const QList<std::shared_ptr<CaptureDevice>> devices = CaptureDevice::devicesWithMediaType(MediaType::Video);
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0]->position(), DevicePosition::Front);
    EXPECT_EQ(devices[1]->position(), DevicePosition::Back);
    EXPECT_NE(devices[0]->uniqueID(), devices[1]->uniqueID());
    EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video), devices[0]);
    // Shared pointers compare by address, so equal lists mean identical devices and not just
    // similar ones.
    EXPECT_EQ(CaptureDevice::devicesWithMediaType(MediaType::Video), devices) << "the same objects each time";
    EXPECT_TRUE(CaptureDevice::devicesWithMediaType(MediaType::Audio).isEmpty());

    // An empty list takes the earlier cameras away, and the default becomes null instead of
    // keeping the old device.
    CameraSystem::useSyntheticCameras({});
    EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video), nullptr);
}

TEST(CameraDevicesTest, TheEnvironmentOrTheOptionChoosesTheSyntheticCamera)
{
    struct Case {
        const char* environment;  // null: unset
        QStringList arguments;
        bool synthetic;
    };
    // Only the value "synthetic" counts, so "webcam" changes nothing, and the command line option
    // is enough without the variable.
    const Case cases[] = {
        {nullptr, {QStringLiteral("morvik")}, false},
        {"synthetic", {QStringLiteral("morvik")}, true},
        {"webcam", {QStringLiteral("morvik")}, false},
        {nullptr, {QStringLiteral("morvik"), QString::fromLatin1(CameraSystem::syntheticCameraOption)}, true},
    };
    // The variable belongs to the whole process, so its value is read before the cases overwrite
    // it.
    const QByteArray before = qgetenv(CameraSystem::environmentVariable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "unset");
        if (c.environment)
            qputenv(CameraSystem::environmentVariable, c.environment);
        else
            qunsetenv(CameraSystem::environmentVariable);
        // Has to come after the variable is set, as the choice is made from the environment and
        // the arguments at this call.
        CameraSystem::configure(c.arguments);
        EXPECT_EQ(CameraSystem::isSynthetic(), c.synthetic);
        // Without synthetic cameras the number depends on the machine, so it is left unchecked.
        if (c.synthetic) {
            EXPECT_EQ(CaptureDevice::devicesWithMediaType(MediaType::Video).size(), 2) << "a back and a front camera";
        }
    }
    qputenv(CameraSystem::environmentVariable, before);
}

class ConfigurationTest : public ::testing::Test {
protected:
    // Replaces the whole camera list with this one, which makes the camera the default device.
    std::shared_ptr<CaptureDevice> camera(const SyntheticCameraSpec& spec)
    {
        CameraSystem::useSyntheticCameras({spec});
        return CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
    }
    platform::LogCapture log;
};

TEST_F(ConfigurationTest, ModesChangeOnlyWhileTheCameraIsLocked)
{
    const std::shared_ptr<CaptureDevice> device = camera(SyntheticCameraSpec::backCamera());
    // No lock is held, so the mode stays at continuous exposure and the attempt is logged. The 0
    // in the message is the number of the Locked mode.
    device->setExposureMode(ExposureMode::Locked);
    EXPECT_EQ(device->exposureMode(), ExposureMode::ContinuousAutoExposure);
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Camera Synthetic Back Camera: exposure mode 0 set without the configuration lock; ignored")));

    // The same call now takes effect, and the values have to survive the unlock that follows.
    ASSERT_TRUE(device->lockForConfiguration());
    device->setExposureMode(ExposureMode::Locked);
    device->setFocusPointOfInterest({0.25, 0.75});
    device->setFlashMode(FlashMode::On);
    device->unlockForConfiguration();
    EXPECT_EQ(device->exposureMode(), ExposureMode::Locked);
    EXPECT_EQ(device->focusPointOfInterest(), QPointF(0.25, 0.75));
    EXPECT_EQ(device->flashMode(), FlashMode::On);

    // Unlocking ends the permission at once: flash stays On.
    device->setFlashMode(FlashMode::Off);
    EXPECT_EQ(device->flashMode(), FlashMode::On) << "unlocked again";
}

TEST_F(ConfigurationTest, ACameraWithoutFocusOrFlashKeepsItsModes)
{
    const std::shared_ptr<CaptureDevice> device = camera(SyntheticCameraSpec::frontCamera());
    EXPECT_FALSE(device->isFocusModeSupported(FocusMode::AutoFocus));
    EXPECT_FALSE(device->isFocusPointOfInterestSupported());
    EXPECT_FALSE(device->hasFlash());
    // With the lock held, a setting that does not change can only be refused for lack of support.
    // Focus therefore stays Locked, the point stays at the centre (0.5, 0.5) and the flash stays
    // off.
    ASSERT_TRUE(device->lockForConfiguration());
    device->setFocusMode(FocusMode::ContinuousAutoFocus);
    device->setFocusPointOfInterest({0.1, 0.1});
    device->setFlashMode(FlashMode::On);
    // One unsupported setting does not spoil the others made under the same lock.
    device->setWhiteBalanceMode(WhiteBalanceMode::Locked);
    device->unlockForConfiguration();
    EXPECT_EQ(device->focusMode(), FocusMode::Locked);
    EXPECT_EQ(device->focusPointOfInterest(), QPointF(0.5, 0.5));
    EXPECT_EQ(device->flashMode(), FlashMode::Off);
    EXPECT_EQ(device->whiteBalanceMode(), WhiteBalanceMode::Locked) << "what it has still changes";
    EXPECT_TRUE(log.contains(QStringLiteral("Camera Synthetic Front Camera: focus mode 2 is not supported; ignored")));
}

TEST_F(ConfigurationTest, ACameraThatRefusesTheLockSaysWhyAndChangesNothing)
{
    SyntheticCameraSpec spec = SyntheticCameraSpec::backCamera();
    // The camera is still listed and can be fetched; only locking it fails.
    spec.refusesConfigurationLock = true;
    const std::shared_ptr<CaptureDevice> device = camera(spec);
    QString why;
    // The reason is an optional argument, as the other tests lock without it.
    EXPECT_FALSE(device->lockForConfiguration(&why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(device->isLockedForConfiguration());
    // A refused lock leaves the device as if none had been asked for, so this change is ignored
    // too.
    device->setFocusMode(FocusMode::Locked);
    EXPECT_EQ(device->focusMode(), FocusMode::ContinuousAutoFocus);
}

}  // namespace
