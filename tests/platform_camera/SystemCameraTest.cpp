// A real camera through Qt Multimedia, where the machine has one.
#include <QCameraDevice>
#include <QCoreApplication>
#include <QImage>
#include <QMediaDevices>
#include <gtest/gtest.h>

#include "StillWaiter.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureConnection.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/StillImageOutput.h"

namespace {

using namespace platform::camera;

// The test needs real hardware only to produce pictures: devices, session and output are wired
// through the same classes as with any other camera source, and the still arrives through the main
// event loop that StillWaiter serves.
TEST(SystemCameraTest, TheDefaultCameraTakesAJpegStill)
{
    CameraSystem::useSystemCameras();
    // This check precedes the device lookup, so a machine without a camera reports a skipped test
    // instead of failing the assertion below.
    if (QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has no camera";
    const std::shared_ptr<CaptureDevice> device = CaptureDevice::defaultDeviceWithMediaType(MediaType::Video);
    ASSERT_TRUE(device);
    EXPECT_EQ(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video), device) << "the same object while held";

    const std::shared_ptr<CaptureSession> session = CaptureSession::create();
    ASSERT_TRUE(session->canSetSessionPreset(SessionPreset::High));
    session->setSessionPreset(SessionPreset::High);
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(device));
    const auto output = std::make_shared<StillImageOutput>();
    session->addOutput(output);
    // A fatal check, because front() on an empty list would be undefined here and in the retry
    // loop.
    ASSERT_EQ(output->connections().size(), 1);
    EXPECT_FALSE(output->connections().front()->isVideoOrientationSupported());
    session->startRunning();

    // A camera needs a moment to deliver its first picture; retry until it is ready.
    camera_testing::StillResult still;
    // Each attempt gets its own StillWaiter, since a promise takes one value and its future can be
    // read once. A completion without a sample leads to the next of at most 50 attempts; a
    // completion that does not come within the waiter's bound ends the test at once.
    for (int attempt = 0; attempt < 50 && !still.sample; ++attempt) {
        camera_testing::StillWaiter waiter;
        output->captureStillImageAsynchronouslyFromConnection(output->connections().front(), waiter.completion());
        ASSERT_TRUE(waiter.wait());
        still = waiter.result();
    }
    ASSERT_TRUE(still.sample) << still.error.toStdString();
    // Bytes that cannot be decoded give a null image, so this checks for a readable picture and
    // not just for a delivered sample.
    EXPECT_FALSE(QImage::fromData(still.sample->jpeg, "JPG").isNull());
}

}  // namespace
