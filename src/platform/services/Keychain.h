#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Generic-password items of the app in the desktop's keychain (the Secret Service:
// GNOME Keyring, KWallet), one secret per account name, all under the app's own
// service name. Never written anywhere in the clear: where no keychain answers, a
// write fails and a read finds nothing. Secrets are never logged. Every call answers
// later, on the main thread; `done` may be empty.
namespace Keychain {

inline constexpr const char* serviceName = "Morvik";

enum class Outcome { Done, NotFound, Failed };

// The secret, or nothing (not stored, or the keychain could not be read).
void readPassword(const QString& account, std::function<void(std::optional<QString> secret)> done);
void writePassword(const QString& account, const QString& secret, std::function<void(Outcome)> done = {});
// Removing an item that is not there counts as done.
void deletePassword(const QString& account, std::function<void(Outcome)> done = {});

}  // namespace Keychain

}  // namespace platform
