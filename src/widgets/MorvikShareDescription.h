#pragma once

#include <QString>

#include "platform/core/Localize.h"

// What the sharing menu says of the app wherever the app itself is shared: the settings'
// share row, an already published clip and the gallery upload's Share.
namespace MorvikShareDescription {

inline QString text()
{
    return platform::localized("Capture astonishing time lapse videos with Morvik, available for iOS and Android");
}

}  // namespace MorvikShareDescription
