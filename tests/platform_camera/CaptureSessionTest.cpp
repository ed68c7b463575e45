// A session's presets, its one video input, and the connections of its outputs.
#include <gtest/gtest.h>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureConnection.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/StillImageOutput.h"
#include "platform/core/Log.h"
#include "support/QtPrinters.h"

namespace {

using namespace platform::camera;

class CaptureSessionTest : public ::testing::Test {
protected:
    CaptureSessionTest() { CameraSystem::useSyntheticCameras(); }

    // Gives the first video camera at that position, or null when there is none.
    static std::shared_ptr<CaptureDevice> device(DevicePosition position)
    {
        for (const std::shared_ptr<CaptureDevice>& d : CaptureDevice::devicesWithMediaType(MediaType::Video))
            if (d->position() == position)
                return d;
        return nullptr;
    }
    static std::shared_ptr<CaptureDeviceInput> input(DevicePosition position)
    {
        return CaptureDeviceInput::deviceInputWithDevice(device(position));
    }

    // A member initialiser runs before the constructor's body, so the session exists before the
    // synthetic cameras are set up. It needs no camera until an input is added.
    std::shared_ptr<CaptureSession> session = CaptureSession::create();
};

TEST_F(CaptureSessionTest, PresetsAreThoseOfTheInputsCamera)
{
    // With no input there is no camera to set limits, so all six presets are allowed.
    const SessionPreset all[] = {SessionPreset::Preset640x480, SessionPreset::Medium, SessionPreset::High,
                                 SessionPreset::Preset1280x720, SessionPreset::Preset1920x1080, SessionPreset::Photo};
    for (SessionPreset preset : all)
        EXPECT_TRUE(session->canSetSessionPreset(preset)) << "without an input: " << presetName(preset).toStdString();

    // Set before the input is added, because an input is taken only if its camera offers the
    // current preset. The front camera offers this one.
    session->setSessionPreset(SessionPreset::Preset640x480);
    session->addInput(input(DevicePosition::Front));
    ASSERT_EQ(session->inputs().size(), 1);
    // The camera now sets the limits: both larger fixed sizes are out, while High remains
    // available.
    EXPECT_FALSE(session->canSetSessionPreset(SessionPreset::Preset1280x720));
    EXPECT_FALSE(session->canSetSessionPreset(SessionPreset::Preset1920x1080));
    EXPECT_TRUE(session->canSetSessionPreset(SessionPreset::High));

    // Starts capturing just before the refused call. The refusal has to be logged and leave the
    // previous preset in force.
    platform::LogCapture log;
    session->setSessionPreset(SessionPreset::Preset1920x1080);
    EXPECT_EQ(session->sessionPreset(), SessionPreset::Preset640x480);
    EXPECT_TRUE(log.contains(QStringLiteral("Camera session refused the preset 1920x1080")));

    // The port is fetched once and kept across the change of preset, so the second aperture, 480
    // by 360, shows that it follows the session.
    const std::shared_ptr<CaptureInputPort> port = session->inputs().front()->videoPort();
    EXPECT_EQ(port->cleanAperture(), QRectF(0, 0, 640, 480));
    session->setSessionPreset(SessionPreset::Medium);
    EXPECT_EQ(session->sensorSize(), QSize(480, 360));
    EXPECT_EQ(port->cleanAperture(), QRectF(0, 0, 480, 360)) << "the aperture follows the preset";
}

TEST_F(CaptureSessionTest, AnInputIsTakenOnlyWhenItsCameraOffersThePresetAndNoOtherIsThere)
{
    // Here the preset comes first and the input has to fit it. Adding one that does not fit leaves
    // the session empty.
    session->setSessionPreset(SessionPreset::Preset1920x1080);
    EXPECT_FALSE(session->canAddInput(input(DevicePosition::Front)));
    session->addInput(input(DevicePosition::Front));
    EXPECT_TRUE(session->inputs().isEmpty());

    // The same camera is accepted once the preset suits it, so the refusal above was due to the
    // preset alone.
    session->setSessionPreset(SessionPreset::High);
    session->addInput(input(DevicePosition::Front));
    EXPECT_EQ(session->inputs().size(), 1);
    EXPECT_FALSE(session->canAddInput(input(DevicePosition::Back))) << "one video input only";
    // Null is answered with a plain no.
    EXPECT_FALSE(session->canAddInput(nullptr));
}

TEST_F(CaptureSessionTest, ACameraThatCannotBeOpenedGivesNoInput)
{
    SyntheticCameraSpec spec = SyntheticCameraSpec::backCamera();
    // The camera stays in the list and only opening it fails, which gives null and a reason.
    spec.refusesInput = true;
    CameraSystem::useSyntheticCameras({spec});
    QString error;
    EXPECT_EQ(CaptureDeviceInput::deviceInputWithDevice(device(DevicePosition::Back), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The error text still holds the reason from the call before, so only the null result is
    // checked here.
    EXPECT_EQ(CaptureDeviceInput::deviceInputWithDevice(nullptr, &error), nullptr);
}

TEST_F(CaptureSessionTest, AnOutputIsConnectedToTheVideoInputWhicheverCameFirst)
{
    struct Case {
        const char* name;
        bool outputFirst;
    };
    for (const Case c : {Case{"output first", true}, Case{"input first", false}}) {
        SCOPED_TRACE(c.name);
        // A new session and output for each order, so that no connection is carried over from the
        // other case.
        const std::shared_ptr<CaptureSession> s = CaptureSession::create();
        const auto output = std::make_shared<StillImageOutput>();
        const std::shared_ptr<CaptureDeviceInput> in = input(DevicePosition::Back);
        // The connection is made when the second of the two arrives, so both orders must end in
        // the same state.
        if (c.outputFirst)
            s->addOutput(output);
        s->addInput(in);
        if (!c.outputFirst)
            s->addOutput(output);

        ASSERT_EQ(output->connections().size(), 1);
        const std::shared_ptr<CaptureConnection> connection = output->connections().front();
        // Asserted before front() is used, which needs a list that is not empty.
        ASSERT_EQ(connection->inputPorts().size(), 1);
        EXPECT_EQ(connection->inputPorts().front()->mediaType(), MediaType::Video);
        EXPECT_EQ(connection->session(), s);
        EXPECT_TRUE(connection->isVideoOrientationSupported());
        EXPECT_FALSE(s->canAddOutput(output)) << "already in";

        // Taking the input out cuts the connection although the output stays in the session. The
        // input was kept in a variable so that the very one that was added can be removed.
        s->removeInput(in);
        EXPECT_TRUE(output->connections().isEmpty());
    }
}

TEST_F(CaptureSessionTest, ASessionWithoutInputRunsWithoutPicture)
{
    session->startRunning();
    EXPECT_TRUE(session->isRunning());
    // A default QSize is -1 by -1, which marks the size as invalid; it is not the same as 0 by 0.
    EXPECT_EQ(session->sensorSize(), QSize());
    session->stopRunning();
    EXPECT_FALSE(session->isRunning());
}

}  // namespace
