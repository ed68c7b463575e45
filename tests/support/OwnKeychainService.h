#pragma once

#include <QCoreApplication>

#include "platform/services/Keychain.h"

namespace testing_support {

// Test processes run side by side on the session's one keyring: each keeps its items
// under a service name of its own so that none reads or removes another's.
inline void useOwnKeychainService()
{
    platform::Keychain::setServiceName(QStringLiteral("Morvik-test-%1").arg(QCoreApplication::applicationPid()));
}

}  // namespace testing_support
