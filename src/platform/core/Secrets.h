#pragma once

#include <QString>

namespace platform {

// Service keys and secrets, read at run time and never compiled in, logged or shown.
// A key named "analyticskey" comes from the environment variable MORVIK_ANALYTICSKEY,
// else from the [keys] group of "keys.conf" in the app's config folder.
namespace Secrets {
QString value(const QString& name);
QString configFilePath();
}  // namespace Secrets

}  // namespace platform
