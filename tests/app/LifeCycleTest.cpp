/*
 * Sends life cycle events to a launched app and checks what it logs and what state it is left in.
 * The delegate and application are built once and shared by the tests, so SetUp first returns the
 * app to the active state with only the root screen showing. Most checks go through a log capture
 * that lives for one step, which keeps the lines of that preparation out of the expected lists.
 * The events are expected to have logged by the time post returns.
 */
#include "app/MorvikAppDelegate.h"
#include "platform/core/Log.h"
#include "platform/net/ImageCache.h"
#include "support/QtPrinters.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

namespace {

// One launched app for the whole suite: the delegate is the process's only one.
class LifeCycle : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        delegate = new MorvikAppDelegate();
        application = new platform::Application(delegate);
        ASSERT_TRUE(application->launch());
    }

    static void TearDownTestSuite()
    {
        // The application was built on the delegate pointer, so it goes first, while the delegate
        // still exists.
        delete application;
        delete delegate;
    }

    void SetUp() override
    {
        // A test may have left the app in the background or with screens pushed; both are undone
        // here, without animation so that the stack is back to its root at once.
        application->post(platform::LifeCycleEvent::DidBecomeActive);
        delegate->navigationController()->popToRootViewControllerAnimated(false);
    }

    // The capture starts just before the step and ends with this call, so lines logged earlier or
    // later are not in the result.
    static QStringList linesWhile(const std::function<void()>& step)
    {
        platform::LogCapture log;
        step();
        return log.lines();
    }

    static inline MorvikAppDelegate* delegate = nullptr;
    static inline platform::Application* application = nullptr;
};

TEST_F(LifeCycle, ResignActiveOnTheMainMenuOnlyLogs)
{
    EXPECT_EQ(linesWhile([] { application->post(platform::LifeCycleEvent::WillResignActive); }),
              QStringList{QStringLiteral("applicationWillResignActive")});
}

TEST_F(LifeCycle, ResignActiveWalksPastScreensWithoutWork)
{
    // Two plain screens lie over the root, and the expected log is the same single line as with
    // none pushed.
    delegate->navigationController()->pushViewController(new platform::ViewController(), false);
    delegate->navigationController()->pushViewController(new platform::ViewController(), false);
    EXPECT_EQ(linesWhile([] { application->post(platform::LifeCycleEvent::WillResignActive); }),
              QStringList{QStringLiteral("applicationWillResignActive")});
}

TEST_F(LifeCycle, BackgroundTaskIsEndedRightAway)
{
    platform::LogCapture log;
    application->post(platform::LifeCycleEvent::DidEnterBackground);
    const QString background = QStringLiteral("\n\nRunning in the background!\n\n");
    QElapsedTimer waited;
    waited.start();
    // Ending the task may need the event loop, so events are handled in slices of up to 10 ms
    // until no task is open. The 10 second limit turns a task that never ends into a failed count
    // below instead of a hang.
    while (application->openBackgroundTaskCount() > 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const QStringList lines = log.lines();
    ASSERT_GE(lines.size(), 3);
    // Going to the background from the active state logs the resign first, so the order of the
    // first two lines is fixed. The background line may come anywhere in the log.
    EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("applicationWillResignActive"),
                                            QStringLiteral("applicationDidEnterBackground")}));
    EXPECT_TRUE(lines.contains(background));
    EXPECT_EQ(application->openBackgroundTaskCount(), 0);
}

TEST_F(LifeCycle, EachEventLogsItsName)
{
    // Posted outside a capture because it logs more than its own name; from here each following
    // event adds exactly one line.
    application->post(platform::LifeCycleEvent::DidEnterBackground);
    EXPECT_EQ(linesWhile([] { application->post(platform::LifeCycleEvent::WillEnterForeground); }),
              QStringList{QStringLiteral("applicationWillEnterForeground")});
    EXPECT_EQ(linesWhile([] { application->post(platform::LifeCycleEvent::DidBecomeActive); }),
              QStringList{QStringLiteral("applicationDidBecomeActive")});
    EXPECT_EQ(linesWhile([] { application->post(platform::LifeCycleEvent::MemoryWarning); }),
              QStringList{QStringLiteral("applicationDidReceiveMemoryWarning")});
}

TEST_F(LifeCycle, MemoryWarningLeavesTheScreensInPlaceAndEmptiesTheImageCache)
{
    platform::net::ImageCache& cache = platform::net::ImageCache::shared();
    // The cache is shared by the whole process, so it is switched on here and the count of 1 below
    // shows that the image was really stored before the warning.
    cache.setEnabled(true);
    QImage thumbnail(8, 8, QImage::Format_RGB32);
    thumbnail.fill(Qt::red);
    cache.insert(QStringLiteral("file:///thumb.jpg@8"), thumbnail);
    ASSERT_EQ(cache.count(), 1);
    delegate->navigationController()->pushViewController(new platform::ViewController(), false);
    application->post(platform::LifeCycleEvent::MemoryWarning);
    // The root and the pushed screen make 2.
    EXPECT_EQ(delegate->navigationController()->viewControllers().size(), 2);
    EXPECT_EQ(cache.count(), 0);
}

}  // namespace
