// The clock-driven value animation, moved by a ManualClock.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointF>
#include <QPointer>
#include <memory>

#include "platform/dispatch/Clock.h"
#include "platform/ui/ClockAnimation.h"

namespace {

using platform::ClockAnimation;

// The pop-in "bounce": 0.1, 1.2, 1.0 over 0.3 s.
class BounceTest : public ::testing::Test {
protected:
    // Three key values make two segments of 0.15 s each: up from 0.1 to 1.2, then back to 1.0.
    // Each value handed out is collected in applied.
    BounceTest()
        : animation(0.3, {0.1, 1.2, 1.0}, [this](const QVariant& v) { applied.append(v); })
    {
        animation.setFinished([this] { ++finished; });
    }

    // Needs at least one applied value, so call it only after start(), which applies the first
    // value at once.
    double lastApplied() const { return applied.last().toDouble(); }

    // Declared before the animation, so the clock is in place when the animation is built and is
    // still there when it is destroyed.
    platform::ManualClock clock;
    QVariantList applied;
    int finished = 0;
    ClockAnimation animation;
};

TEST_F(BounceTest, KeyValuesAreSpreadEvenlyWithLinearSteps)
{
    struct Sample {
        double at;
        double value;
    };
    // At 0.075 s the first segment is half done: 0.1 + 1.1 / 2 = 0.65. At 0.225 s the second is
    // half done: 1.2 - 0.2 / 2 = 1.1. At 0.29 s there is 0.01 s of 0.15 s left, so about 0.013
    // above the end value.
    const Sample samples[] = {{0.0, 0.1}, {0.075, 0.65}, {0.15, 1.2}, {0.225, 1.1}, {0.29, 1.0 + 0.2 * (0.01 / 0.15)}};
    animation.start();
    double now = 0.0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        // The clock moves by steps and the samples hold absolute times, so only the difference is
        // passed.
        clock.advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(animation.currentValue().toDouble(), s.value, 1e-3);
        EXPECT_NEAR(lastApplied(), s.value, 0.125);  // at most one tick's change (1.1 per 0.15 s) behind
    }
    EXPECT_EQ(finished, 0);
}

TEST_F(BounceTest, EndsOnTheLastValueAndFinishesOnce)
{
    animation.start();
    // Starting applies the first value without waiting for a tick.
    ASSERT_EQ(applied.size(), 1);
    EXPECT_DOUBLE_EQ(applied.first().toDouble(), 0.1);

    clock.advance(0.3);
    EXPECT_DOUBLE_EQ(lastApplied(), 1.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animation.isRunning());
    // At 60 ticks a second 0.3 s gives about 18 values, so the bound of 15 leaves some room.
    EXPECT_GE(applied.size(), 15);  // ticked about 60 times a second, not only at the ends

    const qsizetype appliedAtEnd = applied.size();
    clock.advance(1.0);
    EXPECT_EQ(applied.size(), appliedAtEnd);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(animation.currentValue().toDouble(), 1.0);  // held at the end
}

TEST_F(BounceTest, StopFreezesWithoutFinishing)
{
    animation.start();
    clock.advance(0.15);
    // Stopped at the end of the first segment, so the frozen value is the peak, 1.2.
    animation.stop();
    const qsizetype appliedAtStop = applied.size();

    clock.advance(1.0);
    EXPECT_EQ(applied.size(), appliedAtStop);
    EXPECT_EQ(finished, 0);
    EXPECT_NEAR(animation.currentValue().toDouble(), 1.2, 1e-3);
}

TEST_F(BounceTest, FinishJumpsToTheEnd)
{
    animation.start();
    clock.advance(0.05);
    animation.finish();
    EXPECT_DOUBLE_EQ(lastApplied(), 1.0);
    EXPECT_EQ(finished, 1);

    // Passes the time at which the animation would have ended by itself, which must not report a
    // second finish.
    clock.advance(1.0);
    EXPECT_EQ(finished, 1);
}

TEST_F(BounceTest, NotHeldAtTheEndHandsBackAnInvalidValue)
{
    animation.setHoldAtEnd(false);
    animation.start();
    clock.advance(0.3);
    // The last value handed out is an empty QVariant instead of 1.0, so a callback used with this
    // setting must cope with an invalid value. The finish is still reported.
    EXPECT_FALSE(applied.last().isValid());
    EXPECT_EQ(finished, 1);
}

TEST_F(BounceTest, RestartBeginsAgainFromTheFirstValue)
{
    animation.start();
    clock.advance(0.2);
    // Restarted at 0.2 s without a stop. The first run would have ended 0.1 s from here, yet the
    // count below is 1, so only the new run finishes.
    animation.start();
    EXPECT_DOUBLE_EQ(lastApplied(), 0.1);
    clock.advance(0.3);
    EXPECT_EQ(finished, 1);
}

TEST(ClockAnimation, AnimateDeletesItselfOnceFinished)
{
    platform::ManualClock clock;
    QObject owner;
    int finished = 0;
    // A QPointer turns null when its object is deleted, which lets the test see the deletion.
    QPointer<ClockAnimation> animation =
        ClockAnimation::animate(&owner, 0.3, {QPointF(0, 0), QPointF(30, 60)}, [](const QVariant&) {}, [&] { ++finished; });
    // A third of the duration, so a third of the way to (30, 60). QPointF compares with a
    // tolerance, so rounding does not matter.
    clock.advance(0.1);
    EXPECT_EQ(animation->currentValue().toPointF(), QPointF(10, 20));

    clock.advance(0.2);
    EXPECT_EQ(finished, 1);
    // No event loop runs in the test, so the pending deletion has to be carried out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(animation.isNull());
}

TEST(ClockAnimation, StopsWhenItsOwnerGoes)
{
    platform::ManualClock clock;
    auto owner = std::make_unique<QObject>();
    int applied = 0;
    ClockAnimation::animate(owner.get(), 0.3, {0.0, 1.0}, [&](const QVariant&) { ++applied; });
    clock.advance(0.1);
    const int appliedBefore = applied;

    // The animation goes with its owner; the clock moves on past its end and the callback must not
    // run again.
    owner.reset();
    clock.advance(0.3);
    EXPECT_EQ(applied, appliedBefore);
}

}  // namespace
