/*
 * Checks that SharingService keeps the configuration it is given and that configuring it writes to
 * the log without any of the identifiers or keys. The log capture is set up before the service
 * exists, so all it logs is seen.
 */
#include "platform/core/Log.h"
#include "platform/services/SharingService.h"

#include <gtest/gtest.h>

namespace {

TEST(SharingService, KeepsTheConfigurationAndLogsNoSecret)
{
    // Filled by position, in the order the fields are declared. Every value is different, so two
    // fields swapped in storage would show.
    const platform::SharingConfiguration configuration{
        QStringLiteral("app-id-7781"),        QStringLiteral("publisher-id-0042"),
        QStringLiteral("facebook-app-5150"),  QStringLiteral("twitter-key-ab12"),
        QStringLiteral("twitter-secret-cd34"), QStringLiteral("morvik"),
    };
    platform::LogCapture capture;
    platform::SharingService service;
    EXPECT_FALSE(service.isConfigured());

    service.configure(configuration);
    ASSERT_TRUE(service.isConfigured());
    const platform::SharingConfiguration& stored = service.configuration();
    EXPECT_EQ(stored.appId, configuration.appId);
    EXPECT_EQ(stored.publisherId, configuration.publisherId);
    EXPECT_EQ(stored.facebookAppId, configuration.facebookAppId);
    EXPECT_EQ(stored.twitterConsumerKey, configuration.twitterConsumerKey);
    EXPECT_EQ(stored.twitterConsumerSecret, configuration.twitterConsumerSecret);
    EXPECT_EQ(stored.via, QStringLiteral("morvik"));

    // Without a logged line the loop below would pass without checking anything.
    ASSERT_FALSE(capture.lines().isEmpty());
    for (const QString& line : capture.lines())
        for (const QString& secret : {configuration.appId, configuration.publisherId, configuration.facebookAppId,
                                      configuration.twitterConsumerKey, configuration.twitterConsumerSecret})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
}

}  // namespace
