// From the app's window to a stored time-lapse: the main menu's capture button, a
// capture on the synthetic camera every 100 ms, Stop on the capture menu, and the
// project's folder, frames, thumbnail and records.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "app/AppFolders.h"
#include "app/MorvikMainViewController.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/StoreKeys.h"
#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureViewController.h"
#include "project/MorvikProjectViewController.h"
#include "support/WaitUntil.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/QtPrinters.h"

namespace {

using testing_support::waitUntil;

// Sends a left press and then a release at the centre of the item's geometry. Both events go to
// the menu itself and not to the item, so the menu's own mouse handling has to find out which item
// lies under the point. The point is read at the time of the call, so the item must already be in
// its place.
void tapItem(MorvikCaptureMenu* menu, int item)
{
    const QPointF at = menu->item(item)->geometry().center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Qt counts in the held buttons what is down after the event, so the press lists the left
        // button and the release lists none.
        QMouseEvent event(type, at, menu->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &event);
    }
}

TEST(CaptureFromMainMenu, ATimeLapseEndsAsAStoredProject)
{
    // Declared before the navigation controller and the window, so it is destroyed after them.
    platform::ManualClock clock;
    MorvikCaptureMenu::registerInterfaceClass();
    platform::camera::CameraSystem::useSyntheticCameras();
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The interval of 100 with the unit milliseconds is the 0.1 s step of the loop below. The
    // defaults are shared by the process, so the values must be stored before the capture screen
    // opens and removed at the end.
    const std::pair<const char*, QVariant> settings[] = {
        {"captureinterval", 100},      {"capturetimescale", QStringLiteral("milliseconds")},
        {"capturedelay", 0},           {"capturelimitmode", QStringLiteral("user")},
        {"captureresolution", QStringLiteral("480p")}};
    for (const auto& [key, value] : settings)
        defaults.setObject(value, QString::fromLatin1(key));

    // The navigation controller takes the menu over, so the test does not delete it. Marking the
    // menu as just entered makes this appearance count as the launch, on which no rating prompt is
    // drawn.
    auto* mainMenu = new MorvikMainViewController();
    mainMenu->setJustEntered(true);
    platform::NavigationController navigation(mainMenu);
    platform::Window window;
    window.resize(360, 640);
    window.setRootViewController(&navigation);
    window.makeKeyAndVisible();
    clock.advance(0.5);

    QTest::mouseClick(mainMenu->outlet<QAbstractButton>("captureButton"), Qt::LeftButton);
    clock.advance(1.0);
    auto* screen = qobject_cast<MorvikCaptureViewController*>(navigation.topViewController());
    ASSERT_NE(screen, nullptr);
    auto* menu = dynamic_cast<MorvikCaptureMenu*>(screen->captureMenu());
    ASSERT_NE(menu, nullptr);

    tapItem(menu, MorvikCaptureMenu::CaptureItem);
    const std::shared_ptr<MorvikCaptureThread> thread = screen->captureThread();
    ASSERT_NE(thread, nullptr);
    // The capture runs on a thread of its own, so this waits until some thread sleeps on the
    // manual clock and no capture is in progress. Without both conditions the next advance could
    // come before the thread waits for it, and a step would no longer stand for one frame.
    const auto settle = [&] {
        return waitUntil([&] { return clock.sleepingThreads() >= 1 && !thread->isStillInProgress(); });
    };
    ASSERT_TRUE(settle());
    // With no delay the first frame comes without an advance, and three steps of 0.1 s bring one
    // more each: 1 + 3 = 4, the least number accepted below.
    for (int i = 0; i < 3; ++i) {
        clock.advance(0.1);
        ASSERT_TRUE(settle());
    }
    ProjectRecord* project = thread->currentProject();
    ASSERT_NE(project, nullptr);
    const QString directory = project->directory();
    const QString folder = AppFolders::fileURLInLibrary(directory).toLocalFile();

    // Stop shows again with the menu, which hid itself when the capture began.
    menu->toggleMenuVisible();
    clock.advance(0.5);
    tapItem(menu, MorvikCaptureMenu::CancelItem);
    clock.advance(10.0);
    // The thread ends in real time, so an advance of the clock alone does not prove that it is
    // done.
    ASSERT_TRUE(waitUntil([&] { return thread->isFinished(); }));
    clock.advance(1.0);
    // The finished capture opens its project; Escape takes its back steps, home.
    auto* projectScreen = qobject_cast<MorvikProjectViewController*>(navigation.topViewController());
    ASSERT_NE(projectScreen, nullptr);
    EXPECT_EQ(projectScreen->projectData(), project);
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_Escape);
    clock.advance(1.0);
    EXPECT_EQ(navigation.topViewController(), mainMenu);

    // Four frames, then more while the menu came back.
    QStringList frames;
    // The expected count comes from the thread, because the frames taken while the menu came back
    // are not a fixed number. Numbering starts at 1.
    for (int i = 1; i <= thread->capturedFrames(); ++i)
        frames.append(QStringLiteral("Image%1.jpg").arg(i));
    EXPECT_GE(frames.size(), 4);
    QStringList files = QDir(folder).entryList({QStringLiteral("Image*.jpg")}, QDir::Files);
    // Shorter names sort first, so Image10.jpg follows Image9.jpg; plain text order would put it
    // right after Image1.jpg.
    std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) { return a.size() < b.size() || (a.size() == b.size() && a < b); });
    EXPECT_EQ(files, frames);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/thumbnail.jpg")));
    QStringList stored;
    // The store is shared and may hold other projects, so the record is picked by its directory.
    // The file names are kept in the record's own order, which means the comparison checks the
    // order of the frames too.
    for (auto* object : ProjectStore::shared().managedObjectContext()->fetch(StoreKeys::Projects, {StoreKeys::timestamp, true}))
        if (auto* record = dynamic_cast<ProjectRecord*>(object); record && record->directory() == directory)
            for (const FrameRecord* frame : record->frames())
                stored.append(frame->filename());
    EXPECT_EQ(stored, frames);

    for (const auto& [key, value] : settings)
        defaults.removeObjectForKey(QString::fromLatin1(key));
    QDir(folder).removeRecursively();
}

}  // namespace
