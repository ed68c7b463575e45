/*
 * Turns the cause of a failed write into the title and message of an alert. Each function tries
 * the causes it has particular advice for in a switch and returns from there; an unknown cause
 * breaks out to a general text after it, so a caller gets usable words for whatever cause it
 * passes. Nothing is stored between calls.
 */
#include "capture/MorvikCaptureAlertTexts.h"

#include "BuildSettings.h"
#include "platform/core/Localize.h"

namespace MorvikCaptureAlertTexts {

Texts projectFailed(platform::WriteCause cause)
{
    // Without a default label, a compiler that checks switches over enums can point out a cause
    // that is added later and not handled here.
    switch (cause) {
    case platform::WriteCause::NoSpace:
        return {platform::localized("Capture not started"),
                platform::localized("There is not enough free space on the disk for a new project. Free some space, "
                                    "then start the capture again.")};
    case platform::WriteCause::ReadOnly:
        return {platform::localized("Capture not started"),
                platform::localized("Projects cannot be changed: the data folder cannot be written, so a new project "
                                    "cannot be made.")};
    case platform::WriteCause::Unknown:
        break;
    }
    // The address is joined in between translated pieces, so it is not part of the text that
    // translations are looked up by.
    return {QStringLiteral("Error on content"),
            platform::localized("An error ocurred when trying to create your project data, please report this error to ") +
                QString::fromLatin1(build::feedbackAddress) + QStringLiteral(".\n\n") +
                platform::localized("Sorry for the inconvenience !")};
}

Texts capturePaused(platform::WriteCause cause)
{
    const QString title = platform::localized("Capture paused");
    switch (cause) {
    case platform::WriteCause::NoSpace:
        return {title, platform::localized("The disk is full, so no more frames can be stored. The frames captured so "
                                           "far are kept. Free some space, then press Continue, or press Stop to end "
                                           "the capture.")};
    // This text names Stop alone, while the one for a full disk offers Continue as well.
    case platform::WriteCause::ReadOnly:
        return {title, platform::localized("The project folder cannot be written, so no more frames can be stored. The "
                                           "frames captured so far are kept. Press Stop to end the capture.")};
    case platform::WriteCause::Unknown:
        break;
    }
    return {title, platform::localized("No more frames can be stored. The frames captured so far are kept.")};
}

}  // namespace MorvikCaptureAlertTexts
