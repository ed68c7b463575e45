/*
 * Drives the real capture screen through its appearance callbacks, so that a test can show it,
 * capture and hide it as the app would. The constructor puts synthetic cameras and two settings in
 * place before show() first asks for the view. Time moves only when a test advances the manual
 * clock, and a capture thread therefore stays asleep between steps. The destructor ends such a
 * thread, hides the screen and then removes the settings.
 */
#include "CaptureScreenFixture.h"

#include "CaptureTestSupport.h"
#include "capture/MorvikCaptureThread.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include <QLabel>

namespace capture_testing {

CaptureScreenFixture::CaptureScreenFixture()
{
    MorvikCaptureMenu::registerInterfaceClass();
    platform::camera::CameraSystem::useSyntheticCameras();
    setSetting(QStringLiteral("captureresolution"), QStringLiteral("720p"));
    setSetting(QStringLiteral("capturebrightness"), 30);
}

CaptureScreenFixture::~CaptureScreenFixture()
{
    // The stop alone does not wake a thread that sleeps on the manual clock; moving time on by 10
    // s ends its wait, and it can finish before the members are destroyed.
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
    ASSERT_NE(menu(), nullptr);
    menu()->handleThreadState();
    const std::shared_ptr<MorvikCaptureThread> thread = screen.captureThread();
    ASSERT_NE(thread, nullptr) << "the Capture item starts a thread";
    // Waits until the thread sleeps and no still is in progress, so a test goes on only after the
    // first still is dealt with.
    EXPECT_TRUE(waitUntil([&] { return clock.sleepingThreads() == 1 && !thread->isStillInProgress(); }));
}

MorvikCaptureMenu* CaptureScreenFixture::menu() const
{
    return dynamic_cast<MorvikCaptureMenu*>(screen.captureMenu());
}

QString CaptureScreenFixture::labelOf(int item) const
{
    const QLabel* label = menu() ? menu()->itemLabel(item) : nullptr;
    return label ? label->text() : QString();
}

}  // namespace capture_testing
