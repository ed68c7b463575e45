// Stills of the synthetic camera: real JPEG at the preset's size, turned by the
// connection, completed once on the output's own thread.
#include <QImage>
#include <gtest/gtest.h>

#include "StillWaiter.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureConnection.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/StillImageOutput.h"
#include "support/QtPrinters.h"

namespace {

using camera_testing::StillResult;
using camera_testing::StillWaiter;
using namespace platform::camera;

// Looks only at the start and end markers, which is enough to notice a picture that was cut short.
bool isCompleteJpeg(const QByteArray& bytes)
{
    return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9");
}

// The MCUs between restart markers, from the DRI segment; 0 when there is none.
int restartInterval(const QByteArray& bytes)
{
    // The length is passed because the pattern contains a zero byte, at which a plain C string
    // would end. The four bytes are the marker and the segment's length; the interval follows
    // them.
    const qsizetype dri = bytes.indexOf(QByteArray("\xFF\xDD\x00\x04", 4));
    // Four bytes of pattern and two of value must fit, or the reads below would run past the end.
    if (dri < 0 || dri + 6 > bytes.size())
        return 0;
    // The high byte comes first. The casts keep bytes above 127 from turning negative where char
    // is signed: 0x00 and 0xA2 give 162, not -94.
    return (uchar(bytes[dri + 4]) << 8) | uchar(bytes[dri + 5]);
}

class StillImageOutputTest : public ::testing::Test {
protected:
    // Connects the default camera to the output but leaves the session stopped, so that each test
    // decides when it runs.
    StillImageOutputTest()
    {
        CameraSystem::useSyntheticCameras();
        session->addInput(CaptureDeviceInput::deviceInputWithDevice(
            CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
        session->addOutput(output);
    }
    // Looked up anew at each call, and null when the output has no connection.
    std::shared_ptr<CaptureConnection> connection() const { return output->connections().value(0); }

    // Turns the asynchronous capture into a blocking one. Stills that fail complete as well, so
    // the caller checks the result for a sample or an error.
    StillResult takeStill(const std::shared_ptr<CaptureConnection>& through)
    {
        StillWaiter waiter;
        output->captureStillImageAsynchronouslyFromConnection(through, waiter.completion());
        EXPECT_TRUE(waiter.wait()) << "the still never completed";
        return waiter.result();
    }

    std::shared_ptr<CaptureSession> session = CaptureSession::create();
    std::shared_ptr<StillImageOutput> output = std::make_shared<StillImageOutput>();
};

// Each still carries a restart marker after every row of 16-pixel MCUs, so that later
// decodes of the frame split it across cores.
TEST_F(StillImageOutputTest, StillsAreJpegOfThePresetSizeTurnedByTheConnection)
{
    struct Case {
        SessionPreset preset;
        VideoOrientation orientation;
        QSize size;
        // The width after turning, divided by 16 and rounded up. Portrait at 640x480 is 480 wide
        // and gives 30; 1080 / 16 is 67.5 and gives 68.
        int mcusPerRow;
    };
    const Case cases[] = {
        {SessionPreset::Preset640x480, VideoOrientation::LandscapeRight, {640, 480}, 40},
        {SessionPreset::Preset640x480, VideoOrientation::Portrait, {480, 640}, 30},
        {SessionPreset::Medium, VideoOrientation::LandscapeLeft, {480, 360}, 30},
        {SessionPreset::Preset1920x1080, VideoOrientation::PortraitUpsideDown, {1080, 1920}, 68},
        {SessionPreset::Photo, VideoOrientation::LandscapeRight, {2592, 1936}, 162},
    };
    session->startRunning();
    for (const Case& c : cases) {
        SCOPED_TRACE(presetName(c.preset).toStdString());
        // The session keeps running while the preset and the orientation change, and each still
        // must follow the values set just before it.
        session->setSessionPreset(c.preset);
        connection()->setVideoOrientation(c.orientation);
        const StillResult still = takeStill(connection());
        ASSERT_TRUE(still.sample) << still.error.toStdString();
        const QByteArray jpeg = StillImageOutput::jpegStillImageDataRepresentation(*still.sample);
        EXPECT_TRUE(isCompleteJpeg(jpeg));
        EXPECT_EQ(restartInterval(jpeg), c.mcusPerRow);
        const QImage decoded = QImage::fromData(jpeg, "JPG");
        // Both the decoded picture and the size noted in the sample are those after turning, so
        // 1920x1080 upside down in portrait is 1080 by 1920.
        EXPECT_EQ(decoded.size(), c.size);
        EXPECT_EQ(still.sample->size, c.size);
    }
}

TEST_F(StillImageOutputTest, EachStillCompletesOnceOnTheOutputsOwnThread)
{
    session->startRunning();
    StillWaiter first;
    output->captureStillImageAsynchronouslyFromConnection(connection(), first.completion());
    // The first still is finished before the second is asked for, so the two captures do not
    // overlap.
    ASSERT_TRUE(first.wait());
    const StillResult a = first.result();
    const StillResult b = takeStill(connection());
    ASSERT_TRUE(a.sample && b.sample);
    // Completions run away from the calling thread, so code passed as a completion must not assume
    // it is on the caller's thread.
    EXPECT_NE(a.thread, QThread::currentThread());
    EXPECT_EQ(a.thread, b.thread) << "one callback thread";
    EXPECT_NE(a.sample->jpeg, b.sample->jpeg) << "the still counter moved on";
    EXPECT_FALSE(output->isCapturingStillImage());
}

TEST_F(StillImageOutputTest, AStillThatCannotBeTakenCompletesWithTheReason)
{
    struct Case {
        const char* name;
        bool running;
        bool foreignConnection;
    };
    // A second session with its own output supplies a valid connection that does not belong to the
    // output under test.
    const std::shared_ptr<CaptureSession> other = CaptureSession::create();
    const auto otherOutput = std::make_shared<StillImageOutput>();
    other->addInput(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
    other->addOutput(otherOutput);
    // The order matters: the first case needs the session not yet started. The second starts it,
    // which leaves the foreign connection as the only reason to fail.
    for (const Case c : {Case{"camera not running", false, false}, Case{"another output's connection", true, true}}) {
        SCOPED_TRACE(c.name);
        if (c.running)
            session->startRunning();
        // The failure is delivered through the completion, so the wait inside takeStill still
        // ends, and the output is free for another still afterwards.
        const StillResult still = takeStill(c.foreignConnection ? otherOutput->connections().front() : connection());
        EXPECT_FALSE(still.sample);
        EXPECT_FALSE(still.error.isEmpty());
        EXPECT_FALSE(output->isCapturingStillImage());
    }
}

TEST_F(StillImageOutputTest, AStillArrivesWhenItsOutputIsDroppedFirst)
{
    session->startRunning();
    StillWaiter waiter;
    output->captureStillImageAsynchronouslyFromConnection(connection(), waiter.completion());
    // A weak pointer watches the output without keeping it alive.
    const std::weak_ptr<StillImageOutput> watched = output;
    // The session and the fixture both hold the output, so both have to let go while the still may
    // be on its way.
    session->removeOutput(output);
    output.reset();
    ASSERT_TRUE(waiter.wait());
    EXPECT_TRUE(waiter.result().sample) << "the still arrives after its output was dropped";
    // The pending still must not hold on to the output once it has been delivered.
    EXPECT_TRUE(watched.expired());
}

}  // namespace
