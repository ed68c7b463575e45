#pragma once

namespace testing_support {

// Gives the test process a Secret Service of its own for the keychain: a private
// session bus with an unlocked gnome-keyring-daemon on it, keeping its keyring in the
// test home. Started on first call, before anything in the process has used the
// session bus; both daemons end with the application. False when they could not start.
bool useOwnKeychainService();

}  // namespace testing_support
