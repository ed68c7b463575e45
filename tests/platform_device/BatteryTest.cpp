#include "support/PrivateBus.h"
#include "StandInServices.h"

#include "platform/core/Log.h"
#include "platform/device/Battery.h"
#include "platform/device/PowerSupplyLevel.h"
#include "platform/dispatch/Clock.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using platform::Battery;

// The values are file contents kept as text, so a case can also give a capacity that is no number,
// such as "unknown".
struct Supply {
    const char* name;
    const char* type;
    const char* scope;     // nullptr: no scope file
    const char* capacity;  // nullptr: no capacity file
};

// A power_supply folder laid out like the kernel's.
class PowerSupplyFolder {
public:
    explicit PowerSupplyFolder(const std::vector<Supply>& supplies)
    {
        // A null field leaves its file out instead of writing an empty one, so the reader meets a
        // file that does not exist. The mains entry with two nulls gets AC/type and nothing else.
        for (const Supply& supply : supplies) {
            QDir(m_root.path()).mkpath(QString::fromLatin1(supply.name));
            write(supply.name, "type", supply.type);
            if (supply.scope)
                write(supply.name, "scope", supply.scope);
            if (supply.capacity)
                write(supply.name, "capacity", supply.capacity);
        }
    }
    QString path() const { return m_root.path(); }
    void setCapacity(const char* supply, const char* capacity) { write(supply, "capacity", capacity); }

private:
    // ASSERT_TRUE returns from the function it stands in, which must therefore return void. A
    // failed open marks the test as failed, but the caller carries on.
    void write(const char* supply, const char* attribute, const char* value)
    {
        QFile file(m_root.filePath(QStringLiteral("%1/%2").arg(QLatin1String(supply), QLatin1String(attribute))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The added newline is how the kernel ends such attributes, so the reader has to cope with
        // "42\n".
        file.write(QByteArray(value) + '\n');
    }

    testing_support::ScratchDir m_root;
};

double lastLevel(const QSignalSpy& spy)
{
    // -2 lies outside the real values, -1 included, so a test expecting "unknown" cannot pass
    // merely because nothing was signalled.
    return spy.isEmpty() ? -2 : spy.last().first().toDouble();
}

TEST(PowerSupplyLevel, CountsSystemBatteriesOnly)
{
    struct Case {
        const char* name;
        std::vector<Supply> supplies;
        std::optional<double> expected;
    };
    // Two batteries give the mean, (40 + 60) / 2 = 50, hence 0.5; the mains entry adds nothing to
    // the sum or the divisor. A missing scope counts as a system battery, while scope "Device" is
    // left out. A reading of 130 is capped at 1.0, but text that is no number gives no level at
    // all.
    const Case cases[] = {
        {"one battery", {{"BAT0", "Battery", "System", "42"}}, 0.42},
        {"no scope file", {{"BAT0", "Battery", nullptr, "80"}}, 0.8},
        {"two batteries and mains", {{"AC", "Mains", nullptr, nullptr}, {"BAT0", "Battery", nullptr, "40"},
                                     {"BAT1", "Battery", nullptr, "60"}}, 0.5},
        {"a mouse's battery", {{"hidpp_battery_0", "Battery", "Device", "10"}}, std::nullopt},
        {"mains only", {{"AC", "Mains", nullptr, nullptr}}, std::nullopt},
        {"unreadable capacity", {{"BAT0", "Battery", nullptr, "unknown"}}, std::nullopt},
        {"capacity out of range", {{"BAT0", "Battery", nullptr, "130"}}, 1.0},
        {"empty folder", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PowerSupplyFolder folder(c.supplies);
        const std::optional<double> level = platform::readPowerSupplyLevel(folder.path());
        // Both optionals are dereferenced below, so they must first agree on whether there is a
        // value.
        ASSERT_EQ(level.has_value(), c.expected.has_value());
        if (level) {
            EXPECT_DOUBLE_EQ(*level, *c.expected);
        }
    }
    // A folder that does not exist is treated like an empty one.
    EXPECT_FALSE(platform::readPowerSupplyLevel(QStringLiteral("/nonexistent/power_supply")));
}

TEST(Battery, OverrideIsSignalledOnlyWhileMonitoring)
{
    const PowerSupplyFolder desktop({});
    platform::LogCapture capture;
    Battery battery(missingBus(), desktop.path());
    QSignalSpy changes(&battery, &Battery::batteryLevelChanged);

    // The override is remembered while monitoring is off, but neither shown nor signalled; it
    // surfaces as the first signal once monitoring starts.
    battery.setLevelOverride(0.5);
    EXPECT_EQ(battery.batteryLevel(), -1);
    EXPECT_TRUE(changes.isEmpty());

    battery.setMonitoringEnabled(true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.5);
    battery.setLevelOverride(0.04);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.04);
    EXPECT_DOUBLE_EQ(battery.batteryLevel(), 0.04);

    battery.clearLevelOverride();  // back to the desktop's own: no battery
    // This is the third signal: 0.5, then 0.04, then -1 for unknown.
    EXPECT_EQ(lastLevel(changes), -1);

    battery.setMonitoringEnabled(false);
    battery.setLevelOverride(0.3);
    // The count stays at three, since an override set with monitoring off is silent again.
    EXPECT_EQ(changes.size(), 3);
    EXPECT_EQ(battery.batteryLevel(), -1);
}

TEST(Battery, DesktopWithoutBatteryStaysUnknownAndSaysSoOnce)
{
    const PowerSupplyFolder desktop({{"AC", "Mains", nullptr, nullptr}});
    platform::LogCapture capture;
    platform::ManualClock clock;
    Battery battery(missingBus(), desktop.path());
    QSignalSpy changes(&battery, &Battery::batteryLevelChanged);

    // Two rounds of monitoring, each three poll intervals long, give the log line several chances
    // to repeat. The level starts as -1 and stays there, so there is no change to signal.
    for (int visit = 0; visit < 2; ++visit) {
        battery.setMonitoringEnabled(true);
        clock.advance(Battery::pollInterval * 3);
        EXPECT_EQ(battery.batteryLevel(), -1);
        battery.setMonitoringEnabled(false);
    }
    EXPECT_TRUE(changes.isEmpty());
    int unknownLines = 0;
    // Only the start of the line is compared, so whatever follows it does not matter to this test.
    for (const QString& line : capture.lines())
        unknownLines += line.startsWith(QLatin1String("Battery level unknown")) ? 1 : 0;
    EXPECT_EQ(unknownLines, 1);
}

TEST(Battery, PowerSupplyIsPolledWhileMonitoring)
{
    PowerSupplyFolder laptop({{"BAT0", "Battery", "System", "50"}});
    platform::ManualClock clock;
    Battery battery(missingBus(), laptop.path());
    QSignalSpy changes(&battery, &Battery::batteryLevelChanged);

    // Switching on reads the folder at once: the first signal is there before the clock has moved.
    battery.setMonitoringEnabled(true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.5);

    laptop.setCapacity("BAT0", "4");
    // Half an interval is too early for a poll, so the new capacity goes unnoticed; the second
    // half completes the interval and brings 0.04.
    clock.advance(Battery::pollInterval / 2);
    EXPECT_EQ(changes.size(), 1);
    clock.advance(Battery::pollInterval / 2);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.04);
    clock.advance(Battery::pollInterval);  // unchanged: no signal
    EXPECT_EQ(changes.size(), 2);

    battery.setMonitoringEnabled(false);
    laptop.setCapacity("BAT0", "30");
    clock.advance(Battery::pollInterval * 2);
    // No poll ran in those two intervals, or 0.3 would have been signalled. The level also fell
    // from 0.04 to -1 without a signal, so listeners are not told when monitoring stops.
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(battery.batteryLevel(), -1);
}

TEST(Battery, FollowsUPowerWhereItReportsABatteryElseThePowerSupplyFolder)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon cannot start here";
    struct Case {
        const char* name;
        bool isPresent;
        uint type;
        double expected;
    };
    constexpr uint batteryType = 2;
    constexpr uint linePowerType = 1;
    // The two sources hold different values so that the result shows which one was used: 42
    // percent from UPower, 30 from the folder. In the second case UPower still offers 42, which
    // must be ignored because no battery is present.
    const Case cases[] = {
        {"UPower battery", true, batteryType, 0.42},
        {"UPower without battery", false, linePowerType, 0.3},
    };
    const PowerSupplyFolder folder({{"BAT0", "Battery", nullptr, "30"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the Battery, so the service is registered before it is asked for and
        // outlives the Battery at the end of each round.
        UPowerDisplayDeviceStandIn upower(bus.connect(), c.isPresent, c.type, 42.0);
        Battery battery(bus.connect(), folder.path());
        QSignalSpy changes(&battery, &Battery::batteryLevelChanged);
        battery.setMonitoringEnabled(true);
        // UPower's answer comes over the bus, so the event loop has to run before a level can be
        // expected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }));
        EXPECT_DOUBLE_EQ(battery.batteryLevel(), c.expected);
    }
}

TEST(Battery, UPowerChangesAreSignalled)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon cannot start here";
    // With an empty folder, a known level can only have come from UPower.
    const PowerSupplyFolder folder({});
    UPowerDisplayDeviceStandIn upower(bus.connect(), true, 2, 42.0);
    Battery battery(bus.connect(), folder.path());
    QSignalSpy changes(&battery, &Battery::batteryLevelChanged);
    battery.setMonitoringEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }));

    upower.setPercentage(4.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }));
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.04);

    battery.setMonitoringEnabled(false);
    EXPECT_EQ(battery.batteryLevel(), -1);
    // The charge changes while monitoring is off. Switching on again must bring 0.5 as the third
    // signal, not the 0.04 seen before.
    upower.setPercentage(50.0);
    battery.setMonitoringEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.size() == 3; }));
    EXPECT_DOUBLE_EQ(lastLevel(changes), 0.5);
}

}  // namespace
