// Against a real Secret Service: the test's own gnome-keyring-daemon on a private bus.
#include <gtest/gtest.h>

#include <optional>

#include "platform/core/Log.h"
#include "platform/services/Keychain.h"
#include "support/OwnKeychainService.h"
#include "support/WaitUntil.h"

namespace {

using platform::Keychain::Outcome;

const QString account = QStringLiteral("morvikTestItem");

// The keychain answers through a callback, so this waits until the callback has run. The separate
// flag is needed because an empty optional is itself an answer: nothing is stored under the
// account.
std::optional<QString> readBack()
{
    bool done = false;
    std::optional<QString> secret;
    platform::Keychain::readPassword(account, [&](std::optional<QString> read) {
        secret = std::move(read);
        done = true;
    });
    EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
    return secret;
}

Outcome write(const QString& secret)
{
    std::optional<Outcome> outcome;
    platform::Keychain::writePassword(account, secret, [&](Outcome result) { outcome = result; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return outcome.has_value(); }));
    // If no answer came in time the result reads as Failed, so the caller's comparison with Done
    // fails as well.
    return outcome.value_or(Outcome::Failed);
}

Outcome remove()
{
    std::optional<Outcome> outcome;
    platform::Keychain::deletePassword(account, [&](Outcome result) { outcome = result; });
    EXPECT_TRUE(testing_support::waitUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(Outcome::Failed);
}

TEST(KeychainTest, KeepsReplacesAndRemovesOneSecretWithoutLoggingIt)
{
    ASSERT_TRUE(testing_support::useOwnKeychainService()) << "the test's Secret Service did not start";
    // The capture starts before the first write, so the lines of each operation below are searched
    // at the end.
    platform::LogCapture logs;
    // An ampersand, an equals sign, a space and accented letters show up a value that is split,
    // escaped or re-encoded on its way to the keychain and back.
    const QString secret = QStringLiteral("s3cr&t=é ü");
    ASSERT_EQ(write(secret), Outcome::Done);
    EXPECT_EQ(readBack(), secret);
    // The same account is written again, and the read must give the new value alone.
    ASSERT_EQ(write(QStringLiteral("second")), Outcome::Done);
    EXPECT_EQ(readBack(), QStringLiteral("second"));
    EXPECT_EQ(remove(), Outcome::Done);
    EXPECT_EQ(readBack(), std::nullopt);
    // Removing what is gone already is no failure.
    EXPECT_EQ(remove(), Outcome::Done);
    for (const QString& line : logs.lines()) {
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("second"))) << line.toStdString();
    }
}

}  // namespace
