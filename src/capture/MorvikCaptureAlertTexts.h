#pragma once

#include <QString>

#include "platform/core/WriteCause.h"

// The words of the capture menu's failure alerts, picked by what stopped the writes.
namespace MorvikCaptureAlertTexts {

struct Texts {
    QString title;
    QString message;
};

// The project of a new capture could not be made.
Texts projectFailed(platform::WriteCause cause);
// The capture was paused, its frames so far kept, since no more can be stored.
Texts capturePaused(platform::WriteCause cause);

}  // namespace MorvikCaptureAlertTexts
