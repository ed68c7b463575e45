/*
 * Builds Vimeo request signers and keeps their access token in the keychain. vimeoAuth chains two
 * asynchronous reads, token then secret, and ends in newSigner, so a caller gets its signer
 * through the callback and not as a return value. storeToken saves the pair after a sign-in, and
 * forgetToken deletes it, after which vimeoAuth yields a signer without a token.
 */
#include "online/MorvikVimeoAuth.h"

#include <QPointer>
#include <memory>
#include <optional>

#include "online/MorvikVimeoService.h"
#include "platform/core/Secrets.h"
#include "platform/net/OAuthSigner.h"
#include "platform/services/Keychain.h"

namespace MorvikVimeoAuth {

using platform::Keychain::Outcome;

platform::net::OAuthSigner* newSigner(QObject* owner)
{
    auto* signer = new platform::net::OAuthSigner(
        platform::Secrets::value(QString::fromLatin1(MorvikVimeoService::consumerKeyName)),
        platform::Secrets::value(QString::fromLatin1(MorvikVimeoService::consumerSecretName)), owner);
    signer->setServiceProvider(QStringLiteral("Vimeo"));
    return signer;
}

void vimeoAuth(QObject* owner, std::function<void(platform::net::OAuthSigner*)> done)
{
    const QString tokenItem = QString::fromLatin1(MorvikVimeoService::tokenItem);
    const QString secretItem = QString::fromLatin1(MorvikVimeoService::secretItem);
    // The lambda is mutable so that done can be moved on into the inner read; a const lambda would
    // copy it.
    platform::Keychain::readPassword(tokenItem, [guard = QPointer<QObject>(owner), secretItem,
                                                 done = std::move(done)](std::optional<QString> token) mutable {
        platform::Keychain::readPassword(
            secretItem, [guard, token, done = std::move(done)](std::optional<QString> secret) {
                // The owner may be destroyed during the reads, and newSigner needs it as parent,
                // so check before building anything.
                QObject* alive = guard.data();
                if (!alive)
                    return;
                platform::net::OAuthSigner* signer = newSigner(alive);
                // Half a pair counts as none: a token without its secret leaves the signer bare,
                // yet done still runs.
                if (token && secret)
                    signer->setTokenCredentials(*token, *secret);
                done(signer);
            });
    });
}

void storeToken(const platform::net::OAuthSigner& signer, std::function<void(bool)> done)
{
    // Both writes get their own copy of the callback, so the count and result sit on the heap
    // where the copies share them. If one write succeeds and the other fails, the second outcome
    // to arrive calls done(false), once.
    auto outcomes = std::make_shared<int>(0);
    auto allDone = std::make_shared<bool>(true);
    const auto written = [outcomes, allDone, done = std::move(done)](Outcome outcome) {
        *allDone = *allDone && outcome == Outcome::Done;
        if (++*outcomes == 2 && done)
            done(*allDone);
    };
    platform::Keychain::writePassword(QString::fromLatin1(MorvikVimeoService::tokenItem), signer.token(), written);
    platform::Keychain::writePassword(QString::fromLatin1(MorvikVimeoService::secretItem), signer.tokenSecret(), written);
}

void forgetToken()
{
    platform::Keychain::deletePassword(QString::fromLatin1(MorvikVimeoService::tokenItem));
    platform::Keychain::deletePassword(QString::fromLatin1(MorvikVimeoService::secretItem));
}

}  // namespace MorvikVimeoAuth
