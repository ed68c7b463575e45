#pragma once

#include <QObject>
#include <functional>

namespace platform::net {
class OAuthSigner;
}

// The Vimeo account's signing object and its stored token. The consumer's key and
// secret come from the user's configuration at run time; the access token and its
// secret live only in the keychain items "VimeoTokenKey" and "VimeoSecretKey".
namespace MorvikVimeoAuth {

// A new signing object owned by `owner`, with the consumer's key and secret and no token.
platform::net::OAuthSigner* newSigner(QObject* owner);

// A new signing object owned by `owner`, given the stored token when both items are
// there; `done` runs on the main thread unless `owner` has gone.
void vimeoAuth(QObject* owner, std::function<void(platform::net::OAuthSigner* signer)> done);

// Writes the signer's token and secret to the two items, replacing earlier ones.
void storeToken(const platform::net::OAuthSigner& signer, std::function<void(bool stored)> done = {});

// Removes both items: a token the service no longer takes.
void forgetToken();

}  // namespace MorvikVimeoAuth
