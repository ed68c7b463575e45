/*
 * Puts a capture screen on a navigation controller, with time moved by hand, and drives its menu
 * with mouse events sent straight to the widget. The constructor stores the settings before it
 * pushes the screen. A tap that leaves a capture thread running keeps a shared pointer to it, so
 * later waits and the destructor can still reach that thread once the screen has let go of it.
 * Moving time on wakes the thread, and settling then waits until it sleeps again or has ended.
 */
#include "MenuScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>

#include "app/AppFolders.h"
#include "capture/MorvikCaptureThread.h"
#include "support/WaitUntil.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"

namespace capture_menu_testing {

namespace {

using testing_support::waitUntil;

void sendMouse(QWidget* widget, QEvent::Type type, QPoint at)
{
    // Qt reports the buttons held after the event, so a release carries none while a press or move
    // still carries the left one.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

}  // namespace

MenuScreen::MenuScreen() : below(new platform::ViewController()), navigation(below)
{
    MorvikCaptureMenu::registerInterfaceClass();
    platform::camera::CameraSystem::useSyntheticCameras();
    setSetting(QStringLiteral("captureinterval"), 100);
    setSetting(QStringLiteral("capturetimescale"), QStringLiteral("milliseconds"));
    setSetting(QStringLiteral("capturedelay"), 0);
    setSetting(QStringLiteral("capturelimitmode"), QStringLiteral("user"));
    setSetting(QStringLiteral("capturelimitvalue"), 0);
    setSetting(QStringLiteral("captureresolution"), QStringLiteral("480p"));
    navigation.view()->resize(360, 640);
    navigation.view()->show();
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
    auto* capture = new MorvikCaptureViewController();
    screen = capture;
    navigation.pushViewController(capture, false);
    clock.advance(0.1);
    menu = dynamic_cast<MorvikCaptureMenu*>(capture->captureMenu());
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_NE(menu, nullptr) << "the capture screen holds no capture menu";
    EXPECT_NE(capture->captureSession(), nullptr) << "the capture screen did not appear";
}

MenuScreen::~MenuScreen()
{
    if (const std::shared_ptr<MorvikCaptureThread> running = thread())
        running->stopCaptureHandler();
    // The thread sleeps on the manual clock, so time has to move before it can wake and end; ten
    // seconds is far beyond the 100 millisecond interval.
    if (m_lastThread) {
        clock.advance(10.0);
        EXPECT_TRUE(waitUntil([this] { return m_lastThread->isFinished(); })) << "the capture thread did not end";
    }
    for (const QString& key : std::as_const(m_changedSettings))
        platform::UserDefaults::standard().removeObjectForKey(key);
    QDir(projectsFolder()).removeRecursively();
}

void MenuScreen::setSetting(const QString& key, const QVariant& value)
{
    platform::UserDefaults::standard().setObject(value, key);
    m_changedSettings.append(key);
}

QPoint MenuScreen::centreOf(int item) const
{
    return menu->item(item)->geometry().center();
}

void MenuScreen::tap(int item)
{
    press(centreOf(item));
    release(centreOf(item));
    // Without a running capture the pointer kept from an earlier tap stays as it was.
    if (std::shared_ptr<MorvikCaptureThread> running = thread()) {
        m_lastThread = std::move(running);
        settle();
    }
}

void MenuScreen::press(QPoint at)
{
    sendMouse(menu, QEvent::MouseButtonPress, at);
}

void MenuScreen::moveTo(QPoint at)
{
    sendMouse(menu, QEvent::MouseMove, at);
}

void MenuScreen::release(QPoint at)
{
    sendMouse(menu, QEvent::MouseButtonRelease, at);
}

void MenuScreen::advance(double seconds)
{
    clock.advance(seconds);
    if (m_lastThread)
        settle();
    // Deferred deletes otherwise wait for an event loop, which the test does not run here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void MenuScreen::settle()
{
    EXPECT_TRUE(waitUntil([this] {
        // A sleeping thread alone is not enough, since a still may be outstanding while it sleeps.
        return m_lastThread->isFinished() || (clock.sleepingThreads() >= 1 && !m_lastThread->isStillInProgress());
    })) << "the capture thread never settled";
}

std::shared_ptr<MorvikCaptureThread> MenuScreen::thread() const
{
    MorvikCaptureViewController* shown = screen.data();
    return shown ? shown->captureThread() : nullptr;
}

bool MenuScreen::screenIsShown() const
{
    // False both when another screen is on top and when this one has been destroyed, which clears
    // the QPointer.
    return screen && navigation.topViewController() == screen.data();
}

QString MenuScreen::label(int item) const
{
    QLabel* text = menu->itemLabel(item);
    return text ? text->text() : QString();
}

QString MenuScreen::projectsFolder() const
{
    return AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects");
}

}  // namespace capture_menu_testing
