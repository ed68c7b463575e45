#include "support/PrivateBus.h"
#include "StandInServices.h"

#include "platform/core/Log.h"
#include "platform/device/IdleTimer.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::IdleTimer;
using platform::LogCapture;

int unavailableLines(const LogCapture& capture)
{
    int count = 0;
    for (const QString& line : capture.lines())
        count += line.startsWith(QLatin1String("Idle timer: screen saver not reachable")) ? 1 : 0;
    return count;
}

TEST(IdleTimerWithoutService, KeepsTheFlagAndLogsOnce)
{
    PrivateBus privateBus;
    struct Case {
        const char* name;
        bool needsPrivateBus;
    };
    for (const Case& c : {Case{"no session bus", false}, Case{"bus without a screen saver", true}}) {
        SCOPED_TRACE(c.name);
        // Skips this case alone, so the one without a bus still runs where dbus-daemon cannot
        // start.
        if (c.needsPrivateBus && !privateBus.isRunning())
            continue;
        LogCapture capture;
        IdleTimer timer(c.needsPrivateBus ? privateBus.connect() : missingBus());

        timer.setDisabled(true);
        EXPECT_TRUE(timer.isDisabled());
        ASSERT_TRUE(QTest::qWaitFor([&] { return unavailableLines(capture) == 1; }));

        timer.setDisabled(false);
        EXPECT_FALSE(timer.isDisabled());
        // A second round of setting and clearing must not log again; processEvents() gives a late
        // failure the chance to show up before the count.
        timer.setDisabled(true);
        timer.setDisabled(false);
        QCoreApplication::processEvents();
        EXPECT_EQ(unavailableLines(capture), 1);
    }
}

class IdleTimerOverBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp() also skips the test body, so the tests can use both pointers
        // unchecked.
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon cannot start here";
        screenSaver = std::make_unique<ScreenSaverStandIn>(bus.connect());
        timer = std::make_unique<IdleTimer>(bus.connect());
    }

    bool waitForReleases(qsizetype count)
    {
        // With >= a surplus release ends the wait too, and the exact list comparison in the tests
        // then exposes it.
        return QTest::qWaitFor([&] { return screenSaver->released.size() >= count; });
    }

    // Members are destroyed in reverse order: the timer goes first, while the screen saver and the
    // bus still exist.
    PrivateBus bus;
    std::unique_ptr<ScreenSaverStandIn> screenSaver;
    std::unique_ptr<IdleTimer> timer;
};

TEST_F(IdleTimerOverBus, RepeatedSetsHoldOneInhibitionAndOneClearReleasesIt)
{
    timer->setDisabled(true);
    timer->setDisabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->isInhibiting(); }));
    // Two sets led to one Inhibit call; the flag does not count, so a single clear is enough to
    // release it.
    ASSERT_EQ(screenSaver->inhibitions.size(), 1);
    EXPECT_EQ(screenSaver->inhibitions[0].application, QStringLiteral("Morvik"));
    EXPECT_FALSE(screenSaver->inhibitions[0].reason.isEmpty());

    timer->setDisabled(false);
    timer->setDisabled(false);
    EXPECT_FALSE(timer->isInhibiting());
    ASSERT_TRUE(waitForReleases(1));
    EXPECT_EQ(screenSaver->released, QList<uint>{screenSaver->inhibitions[0].cookie});
}

TEST_F(IdleTimerOverBus, ClearedBeforeTheScreenSaverAnswersStillReleases)
{
    timer->setDisabled(true);
    // The event loop has not run yet, so the cookie needed for the release is still unknown. The
    // timer has to remember the clear and release once the reply brings the cookie.
    timer->setDisabled(false);
    ASSERT_TRUE(waitForReleases(1));
    EXPECT_FALSE(timer->isInhibiting());
    ASSERT_EQ(screenSaver->inhibitions.size(), 1);
    EXPECT_EQ(screenSaver->released, QList<uint>{screenSaver->inhibitions[0].cookie});
    EXPECT_FALSE(timer->isDisabled());
}

TEST_F(IdleTimerOverBus, GoingAwayWhileDisabledReleases)
{
    timer->setDisabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->isInhibiting(); }));
    timer.reset();
    ASSERT_TRUE(waitForReleases(1));
    EXPECT_EQ(screenSaver->released, QList<uint>{screenSaver->inhibitions[0].cookie});
}

}  // namespace
