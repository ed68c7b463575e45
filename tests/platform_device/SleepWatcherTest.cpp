// Sleep and wake from a logind of the test's own, and the delay lock held while work runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "platform/device/SleepWatcher.h"
#include "support/LogindStandIn.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

namespace {

using platform::SleepWatcher;
using testing_support::waitUntil;

class SleepWatcherOverBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon cannot start here";
        logind = std::make_unique<LogindStandIn>(bus.connect());
        watcher = std::make_unique<SleepWatcher>(bus.connect());
        QObject::connect(watcher.get(), &SleepWatcher::goingToSleep, [this] {
            // The lock is looked up while the signal is being delivered, which shows whether it
            // was held at the moment listeners heard of the sleep.
            events.append(QStringLiteral("sleep, lock %1").arg(logind->isLockHeld() ? "held" : "free"));
        });
        QObject::connect(watcher.get(), &SleepWatcher::wokeUp, [this] { events.append(QStringLiteral("wake")); });
    }

    void sleepAndWaitForIt()
    {
        logind->prepareForSleep(true);
        ASSERT_TRUE(waitUntil([this] { return watcher->isSleeping(); }));
    }

    // Destruction runs in reverse, so the watcher goes before the logind it talks to, and the bus
    // outlasts both.
    PrivateBus bus;
    std::unique_ptr<LogindStandIn> logind;
    std::unique_ptr<SleepWatcher> watcher;
    QStringList events;
};

TEST_F(SleepWatcherOverBus, WithoutWorkSleepsAtOnceAndTakesNoLock)
{
    sleepAndWaitForIt();
    logind->prepareForSleep(false);
    ASSERT_TRUE(waitUntil([this] { return !watcher->isSleeping(); }));
    EXPECT_EQ(events, (QStringList{"sleep, lock free", "wake"}));
    // With no token out there is nothing to delay, so logind must not have been asked for a lock.
    EXPECT_TRUE(logind->inhibitCalls.isEmpty());
}

TEST_F(SleepWatcherOverBus, WorkHoldsADelayLockThatOutlivesTheAnswerUntilItSettles)
{
    bool settled = false;
    // The second argument tells the watcher whether the work has settled. The token is kept for
    // the whole test, so the release below comes from that answer and not from a dropped token.
    SleepWatcher::DelayToken capture = watcher->holdSleep(QStringLiteral("A capture is running"), [&] { return settled; });
    ASSERT_TRUE(waitUntil([this] { return watcher->isHoldingLock(); }));
    // The recorded call reads what, who, why and mode; "delay" postpones sleep for a limited time,
    // where "block" would forbid it.
    EXPECT_EQ(logind->inhibitCalls, QStringList{"sleep/Morvik/A capture is running/delay"});

    sleepAndWaitForIt();
    EXPECT_EQ(events, QStringList{"sleep, lock held"});
    EXPECT_TRUE(logind->isLockHeld());  // a still still on its way

    settled = true;
    ASSERT_TRUE(waitUntil([this] { return !logind->isLockHeld(); }));

    // Awake with the work still there: locked again for the next sleep.
    logind->prepareForSleep(false);
    ASSERT_TRUE(waitUntil([this] { return watcher->isHoldingLock(); }));
    // The first lock was given up for the sleep and cannot be reused, so waking with the token
    // still held takes a second Inhibit call.
    EXPECT_EQ(logind->inhibitCalls.size(), 2);
}

TEST_F(SleepWatcherOverBus, TheLastTokenGoneReleasesTheLock)
{
    SleepWatcher::DelayToken first = watcher->holdSleep(QStringLiteral("one"));
    SleepWatcher::DelayToken second = watcher->holdSleep(QStringLiteral("two"));
    ASSERT_TRUE(waitUntil([this] { return watcher->isHoldingLock(); }));
    // Two tokens share one lock, so logind is asked once, and dropping the first token changes
    // nothing.
    EXPECT_EQ(logind->inhibitCalls.size(), 1);
    first.reset();
    EXPECT_TRUE(watcher->isHoldingLock());
    second.reset();
    // The watcher lets go at once, but logind notices only later, hence the wait that follows.
    EXPECT_FALSE(watcher->isHoldingLock());
    ASSERT_TRUE(waitUntil([this] { return !logind->isLockHeld(); }));
}

TEST_F(SleepWatcherOverBus, ATokenDroppedBeforeLogindAnswersLeavesNoLock)
{
    // The token is gone before the event loop has run, while the request is already on its way.
    // The lock that comes back then has no owner and must be let go.
    watcher->holdSleep(QStringLiteral("brief")).reset();
    ASSERT_TRUE(waitUntil([this] { return logind->inhibitCalls.size() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(watcher->isHoldingLock());
    ASSERT_TRUE(waitUntil([this] { return !logind->isLockHeld(); }));
}

TEST(SleepWatcherWithoutBus, HoldsAreKeptAndNothingFails)
{
    SleepWatcher watcher(missingBus());
    EXPECT_FALSE(watcher.isConnected());
    SleepWatcher::DelayToken token = watcher.holdSleep(QStringLiteral("work"));
    // The hold is counted even without a bus, but no lock can come of it.
    EXPECT_EQ(watcher.holdCount(), 1);
    EXPECT_FALSE(watcher.isHoldingLock());
}

}  // namespace
