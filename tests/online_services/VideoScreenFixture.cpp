/*
 * Directs the stored service addresses and the key variables to the test services before a test
 * body runs, and removes the addresses afterwards. The helpers look up the progress panel in the
 * window at each call, so they hold no pointer to a panel that may have closed.
 */
#include "VideoScreenFixture.h"

#include <QLabel>
#include <QPushButton>

#include "online/MorvikVimeoService.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/device/IdleTimer.h"
#include "platform/net/YouTubeService.h"
#include "support/OwnKeychainService.h"
#include "widgets/MorvikWidgetProgress.h"

VideoScreenFixture::VideoScreenFixture()
{
    // ASSERT macros cannot be used in a constructor, so a failure is recorded here and the test
    // body still runs.
    EXPECT_TRUE(testing_support::useOwnKeychainService()) << "the test's Secret Service did not start";
    auto& settings = platform::UserDefaults::standard();
    // The members are built before this body, so the server is already listening and the addresses
    // carry its port.
    settings.setString(youTube.signInUrl().toString(), QString::fromLatin1(platform::net::YouTubeAddresses::signInKey));
    settings.setString(youTube.feedsUrl().toString(), QString::fromLatin1(platform::net::YouTubeAddresses::feedsKey));
    settings.setString(services.baseUrl().toString(), QString::fromLatin1(MorvikVimeoService::settingKey));
    // The environment belongs to the process. Each fixture sets all three variables again, so a
    // test may unset one without affecting the next.
    qputenv("MORVIK_YOUTUBEDEVELOPERKEY", "dev_key_1");
    qputenv("MORVIK_VIMEOCONSUMERKEY", testing_support::VimeoTestService::consumerKey);
    qputenv("MORVIK_VIMEOCONSUMERSECRET", testing_support::VimeoTestService::consumerSecret);
}

VideoScreenFixture::~VideoScreenFixture()
{
    auto& settings = platform::UserDefaults::standard();
    // The port dies with this fixture, so its addresses must not stay in the shared settings.
    for (const char* key : {platform::net::YouTubeAddresses::signInKey, platform::net::YouTubeAddresses::feedsKey,
                            MorvikVimeoService::settingKey})
        settings.removeObjectForKey(QString::fromLatin1(key));
}

QString VideoScreenFixture::progressMessage()
{
    for (MorvikWidgetProgress* panel : navigation.view()->findChildren<MorvikWidgetProgress*>()) {
        // A closing panel can still be a child of the view, and its text no longer counts.
        if (!panel->isClosing())
            return panel->messageLabel()->text();
    }
    return {};
}

void VideoScreenFixture::pressProgressCancel()
{
    for (MorvikWidgetProgress* panel : navigation.view()->findChildren<MorvikWidgetProgress*>()) {
        if (!panel->isClosing() && panel->firstButton())
            panel->firstButton()->click();
    }
    settle();
}

bool VideoScreenFixture::idleTimerOff() const
{
    return platform::IdleTimer::shared().isDisabled();
}
