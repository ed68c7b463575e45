/*
 * Runs the OAuth web sign-in against a local test service and checks which token, if any, the
 * signer holds afterwards. The service records the callback when it grants a request token, the
 * opener is then given the authorisation page, and ApprovingBrowser requests that callback with a
 * verifier, which the client trades for the access token. signIn() wraps one such run and waits
 * for its finished signal. The failing runs use a wrong secret, an opener that returns false and a
 * sign-in abandoned while its page is open.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

#include "VimeoTestService.h"
#include "online/MorvikVimeoService.h"
#include "platform/net/OAuthSigner.h"
#include "platform/net/OAuthWebSignIn.h"
#include "support/WaitUntil.h"

using platform::net::OAuthSigner;
using platform::net::OAuthWebSignIn;
using testing_support::ServiceTestServer;
using testing_support::VimeoTestService;
using testing_support::waitUntil;

namespace {

struct SignInOutcome {
    bool ended = false;
    bool signedIn = false;
};

// Plays the user's browser: the authorisation page approves at once and redirects to
// the callback the client gave with the request token.
class ApprovingBrowser {
public:
    explicit ApprovingBrowser(VimeoTestService& vimeo) : m_vimeo(vimeo) {}

    bool open(const QUrl& page)
    {
        opened = page;
        // Read here and not in the constructor, because the service learns the callback only from
        // a correctly signed request-token call.
        QUrl back = m_vimeo.callback();
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("oauth_token"), QUrlQuery(page).queryItemValue(QStringLiteral("oauth_token")));
        // Has to equal the verifier that VimeoTestService::accessTokenReply() demands, or the last
        // step is refused with 401.
        query.addQueryItem(QStringLiteral("oauth_verifier"), QStringLiteral("verifier-1"));
        back.setQuery(query);
        // get() only queues the request, so open() returns before the callback is reached;
        // m_manager is a member because destroying it would take the pending reply with it.
        QNetworkReply* reply = m_manager.get(QNetworkRequest(back));
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        return true;
    }

    QUrl opened;

private:
    VimeoTestService& m_vimeo;
    QNetworkAccessManager m_manager;
};

SignInOutcome signIn(OAuthSigner& signer, const ServiceTestServer& server, OAuthWebSignIn::BrowserOpener opener)
{
    SignInOutcome outcome;
    OAuthWebSignIn web(&signer, MorvikVimeoService::signInEndpoints(server.baseUrl()));
    web.setBrowserOpener(std::move(opener));
    // The lambda writes to outcome by reference; outcome is declared before web, so web and this
    // connection are destroyed first.
    QObject::connect(&web, &OAuthWebSignIn::finished, [&](bool signedIn, const QString&) {
        outcome = {true, signedIn};
    });
    web.start();
    // A time-out is recorded as a failure without stopping the test, and the outcome returned then
    // still says not signed in.
    EXPECT_TRUE(waitUntil([&] { return outcome.ended; }));
    return outcome;
}

TEST(VimeoSignIn, BrowserApprovalGivesTheAccessTokenWithEveryStepSigned)
{
    ServiceTestServer server;
    VimeoTestService vimeo(server);
    ApprovingBrowser browser(vimeo);
    OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey), QString::fromLatin1(VimeoTestService::consumerSecret));
    const SignInOutcome outcome = signIn(signer, server, [&](const QUrl& page) { return browser.open(page); });

    EXPECT_TRUE(outcome.signedIn);
    EXPECT_EQ(signer.token(), QString::fromLatin1(VimeoTestService::accessToken));
    EXPECT_EQ(signer.tokenSecret(), QString::fromLatin1(VimeoTestService::accessSecret));
    // One signature for the request token and one for the access token; opening the page is not a
    // signed call.
    EXPECT_EQ(vimeo.signedRequests(), 2);
    EXPECT_EQ(vimeo.badSignatures(), 0);
    EXPECT_EQ(vimeo.callback().host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(vimeo.callback().path(), QStringLiteral("/OAuthCallback"));
    EXPECT_EQ(browser.opened.path(), QStringLiteral("/oauth/authorize"));
    EXPECT_EQ(QUrlQuery(browser.opened).queryItemValue(QStringLiteral("permission")), QStringLiteral("write"));
    EXPECT_EQ(QUrlQuery(browser.opened).queryItemValue(QStringLiteral("oauth_token")), QStringLiteral("request-token-1"));
}

TEST(VimeoSignIn, RefusedLeftOrUnopenedSignInsLeaveNoToken)
{
    ServiceTestServer server;
    VimeoTestService vimeo(server);
    const struct {
        const char* name;
        const char* consumerSecret;
        bool browserOpens;
    } cases[] = {
        {"wrong consumer secret", "not-the-secret", true},
        {"no browser", VimeoTestService::consumerSecret, false},
    };
    for (const auto& c : cases) {
        ApprovingBrowser browser(vimeo);
        OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey), QString::fromLatin1(c.consumerSecret));
        // With browserOpens false the && stops before browser.open(), so no callback is requested
        // and the opener reports failure.
        const SignInOutcome outcome =
            signIn(signer, server, [&](const QUrl& page) { return c.browserOpens && browser.open(page); });
        EXPECT_FALSE(outcome.signedIn) << c.name;
        EXPECT_FALSE(signer.hasToken()) << c.name;
    }

    // The user leaves while the browser page is open.
    OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey), QString::fromLatin1(VimeoTestService::consumerSecret));
    OAuthWebSignIn web(&signer, MorvikVimeoService::signInEndpoints(server.baseUrl()));
    bool opened = false;
    // The assignment's value is true, so the opener claims success, yet nobody visits the callback
    // and the sign-in stays pending.
    web.setBrowserOpener([&](const QUrl&) { return opened = true; });
    std::optional<bool> result;
    QObject::connect(&web, &OAuthWebSignIn::finished, [&](bool signedIn, const QString&) { result = signedIn; });
    web.start();
    ASSERT_TRUE(waitUntil([&] { return opened; }));
    web.abandon();
    // There is no wait after abandon(), so finished must be emitted before it returns; an unset
    // optional does not equal false and would fail here too.
    EXPECT_EQ(result, false);
    EXPECT_FALSE(signer.hasToken());
}

}  // namespace
