// The main road in one window: a capture on the synthetic camera becomes a project,
// the project a movie with an effect, and back leads home.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QTest>

#include "app/AppFolders.h"
#include "app/MorvikMainViewController.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderViewController.h"
#include "support/MovieProbe.h"
#include "support/WaitUntil.h"

namespace {

using testing_support::waitUntil;

// Sends a press and a release to the menu itself, at the middle of the item, so the menu has to
// work out which item was hit. sendEvent delivers at once: the menu has handled both when this
// returns.
void tapMenuItem(MorvikCaptureMenu* menu, int item)
{
    const QPoint at = menu->item(item)->geometry().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The buttons still down after the event: the left one for a press, none for a release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), menu->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
    }
}

TEST(CaptureToMovieTest, ACaptureBecomesAMonochromeMovieAndBackLeadsHome)
{
    // Threads that sleep on this clock go on only when the test advances it. Declared first, it
    // outlives the window and the screens.
    platform::ManualClock clock;
    platform::LogCapture log;
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    // Stored before the capture screen is made. The interval of 100 milliseconds is what each
    // advance(0.1) below steps over.
    const QVariantMap values{{QStringLiteral("captureinterval"), 100},
                             {QStringLiteral("capturetimescale"), QStringLiteral("milliseconds")},
                             {QStringLiteral("capturedelay"), 0},
                             {QStringLiteral("capturelimitmode"), QStringLiteral("user")},
                             {QStringLiteral("captureresolution"), QStringLiteral("480p")},
                             {QStringLiteral("renderfps"), QStringLiteral("10")},
                             {QStringLiteral("renderencoder"), QStringLiteral("mp4")},
                             {QStringLiteral("renderending"), QStringLiteral("disabled")}};
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.setObject(it.value(), it.key());
    MorvikCaptureMenu::registerInterfaceClass();
    // Chosen before a capture screen exists, so the test needs no real camera.
    platform::camera::CameraSystem::useSyntheticCameras();

    platform::Window window;
    auto* home = new MorvikMainViewController;
    // Declared after the window and therefore destroyed before it.
    platform::NavigationController navigation(home);
    navigation.setNavigationBarHidden(true, false);
    window.setRootViewController(&navigation);
    window.resize(360, 640);
    window.show();
    // No event loop runs between the steps, so objects given to deleteLater would stay around.
    // Sending their deferred deletes by hand after each step lets closed screens really go.
    const auto advance = [&](double seconds) {
        clock.advance(seconds);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    // Capture five frames, then stop.
    auto* capture = new MorvikCaptureViewController;
    navigation.pushViewController(capture, false);
    advance(0.1);
    auto* menu = dynamic_cast<MorvikCaptureMenu*>(capture->captureMenu());
    ASSERT_NE(menu, nullptr);
    tapMenuItem(menu, MorvikCaptureMenu::CaptureItem);
    // A shared pointer of our own keeps the thread object alive, so it can still be asked once the
    // capture screen has let go of it.
    const std::shared_ptr<MorvikCaptureThread> thread = capture->captureThread();
    ASSERT_NE(thread, nullptr);
    // Waits until a thread sleeps on the clock and no frame is being taken. Moving the time
    // earlier could have the thread start its pause after the step, and miss it.
    const auto settle = [&] {
        ASSERT_TRUE(waitUntil([&] { return clock.sleepingThreads() >= 1 && !thread->isStillInProgress(); }));
    };
    // With no delay set, the first frame needs no time step; the four steps below make room for
    // four more.
    settle();
    for (int i = 0; i < 4; ++i) {
        advance(0.1);
        settle();
    }
    // The real count is kept, since the project and the movie are both compared with it further
    // down.
    const int frames = thread->capturedFrames();
    ASSERT_GE(frames, 3);
    tapMenuItem(menu, MorvikCaptureMenu::CancelItem);
    // The bare clock, not advance: deferred deletes are held back until the thread has finished.
    clock.advance(10.0);
    ASSERT_TRUE(waitUntil([&] { return thread->isFinished(); }));
    advance(1.0);

    // The project screen, over the capture screen.
    auto* screen = qobject_cast<MorvikProjectViewController*>(navigation.topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->framesArray().size(), frames);
    // Kept for the end of the test, where the finished clip is looked up in the same project.
    ProjectRecord* project = screen->projectData();
    EXPECT_EQ(screen->backItem()->text(), QStringLiteral("Home"));

    // "Monochrome" on the effects tab.
    QTest::mouseClick(screen->tabButtons().at(MorvikProjectViewController::EffectsTab), Qt::LeftButton);
    auto* effects = qobject_cast<MorvikEffectsViewController*>(screen->contentController());
    ASSERT_NE(effects, nullptr);
    // Views count from 0 and effects from 1, so the view at 2 sets effect 3.
    MorvikEffectView* monochrome = effects->effectViews().at(2);
    // The name may arrive after the view is there, so the test waits for text before comparing it.
    ASSERT_TRUE(waitUntil([&] { return !monochrome->nameLabel()->text().isEmpty(); }, testing_support::shortBound));
    EXPECT_EQ(monochrome->nameLabel()->text(), QStringLiteral("Monochrome"));
    QTest::mouseClick(monochrome, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 3);

    // Render, through the pauses of the frame loop.
    QTest::mouseClick(screen->tabButtons().at(MorvikProjectViewController::RenderTab), Qt::LeftButton);
    auto* render = qobject_cast<MorvikRenderViewController*>(screen->contentController());
    ASSERT_NE(render, nullptr);
    QTest::mouseClick(render->outlet<QAbstractButton>("renderButton"), Qt::LeftButton);
    ASSERT_NE(render->renderThread(), nullptr);
    // The condition drives the render as well: each poll without the success line moves the clock
    // by 0.05 seconds if a thread is sleeping. Without that the render would stay in its first
    // pause and the wait would run out.
    ASSERT_TRUE(waitUntil([&] {
        if (log.contains(QStringLiteral("Rendering successful")))
            return true;
        if (clock.sleepingThreads() > 0)
            clock.advance(0.05);  // the pause after every frame
        return false;
    }));
    advance(1.0);

    const QList<RenderedRecord*> clips = project->rendered();
    ASSERT_EQ(clips.size(), 1);
    // The record holds a path relative to the library folder, so it is resolved before the file is
    // opened.
    const QString movie = AppFolders::fileURLInLibrary(clips.first()->filepath()).toLocalFile();
    const testing_support::MovieInfo info = testing_support::probeMovie(movie);
    ASSERT_TRUE(info.opened) << movie.toStdString();
    EXPECT_EQ(info.codec, QStringLiteral("h264"));
    // One movie frame for each captured frame: none lost, and with the ending disabled none added.
    EXPECT_EQ(info.frameSeconds.size(), frames);
    const QImage first = testing_support::decodeFrame(movie, 0);
    // In a grey pixel the three channels are nearly equal; 24 leaves room for lossy coding. (120,
    // 124, 126) gives 6 + 2 = 8 and passes, (200, 60, 40) gives 160 + 20 = 180 and fails.
    const QColor centre = first.pixelColor(first.width() / 3, first.height() / 3);
    EXPECT_LT(std::abs(centre.red() - centre.blue()) + std::abs(centre.green() - centre.blue()), 24)
        << "the movie is not monochrome";
    EXPECT_TRUE(QFileInfo(AppFolders::fileURLInLibrary(clips.first()->thumbpath()).toLocalFile()).isFile());

    // Back leads home and forgets the effect.
    QTest::mouseClick(screen->backItem(), Qt::LeftButton);
    advance(1.0);
    // One tap passes over the capture screen, which lay between the project and home.
    EXPECT_EQ(navigation.topViewController(), home);
    // Back at 1 from the 3 chosen above, so the next project doesn't start with this effect.
    EXPECT_EQ(MorvikEffectsViewController::getRenderEffect(), 1);
    // The settings are shared by the whole process, so the values stored above are taken out again
    // for the tests that follow.
    for (auto it = values.begin(); it != values.end(); ++it)
        settings.removeObjectForKey(it.key());
}

}  // namespace
