#include "CaptureScreenFixture.h"

#include "CaptureTestSupport.h"
#include "capture/MorvikCaptureThread.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/UiLoader.h"

namespace capture_testing {

CaptureScreenFixture::CaptureScreenFixture()
{
    platform::UiLoader::registerWidget<RecordingMenu>(QStringLiteral("MorvikCaptureMenu"));
    platform::camera::CameraSystem::useSyntheticCameras();
    setSetting(QStringLiteral("captureresolution"), QStringLiteral("720p"));
    setSetting(QStringLiteral("capturebrightness"), 30);
}

CaptureScreenFixture::~CaptureScreenFixture()
{
    if (const std::shared_ptr<MorvikCaptureThread> thread = screen.captureThread()) {
        thread->stopCaptureHandler();
        clock.advance(10.0);
        EXPECT_TRUE(waitUntil([&] { return thread->isFinished(); })) << "the capture thread did not end";
    }
    hide();
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
}

void CaptureScreenFixture::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

void CaptureScreenFixture::useCameras(const QList<platform::camera::SyntheticCameraSpec>& cameras)
{
    platform::camera::CameraSystem::useSyntheticCameras(cameras);
}

void CaptureScreenFixture::show(platform::InterfaceOrientation orientation)
{
    screen.setInterfaceOrientation(orientation);
    screen.view()->resize(platform::isPortrait(orientation) ? QSize(360, 640) : QSize(640, 360));
    screen.view()->show();
    screen.beginAppearanceTransition(true, false);
    screen.endAppearanceTransition();
}

void CaptureScreenFixture::hide()
{
    if (!screen.isShown())
        return;
    screen.beginAppearanceTransition(false, false);
    screen.endAppearanceTransition();
}

void CaptureScreenFixture::startCapture()
{
    const std::shared_ptr<MorvikCaptureThread> thread = MorvikCaptureThread::create();
    thread->setDelegate(menu());
    thread->setCaptureMenu(menu());
    thread->setCaptureSession(screen.captureSession());
    thread->setCaptureOrientation(int(screen.interfaceOrientation()));
    thread->setCapturePaused(false);
    thread->start();
    screen.setCaptureThread(thread);
    EXPECT_TRUE(waitUntil([&] { return clock.sleepingThreads() == 1 && !thread->isStillInProgress(); }));
}

RecordingMenu* CaptureScreenFixture::menu() const
{
    return dynamic_cast<RecordingMenu*>(screen.captureMenu());
}

}  // namespace capture_testing
