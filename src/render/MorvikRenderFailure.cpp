/*
 * Turns the cause of a failed render or soundtrack mix into the text the user sees. forErrno()
 * narrows a system error number to one of a few causes, and message() or soundtrackMessage() then
 * picks the sentence for it. The functions keep no state, and a cause without a sentence of its
 * own gets a general one, so either message function accepts any cause.
 */
#include "render/MorvikRenderFailure.h"

#include "platform/core/Localize.h"

#include <cerrno>

namespace MorvikRenderFailures {

MorvikRenderFailure forErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return MorvikRenderFailure::NoSpace;
    // A missing or wrongly typed path element counts as trouble with the folder too, so ENOENT and
    // ENOTDIR end here beside the permission errors.
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOTDIR:
    case ENOENT:
    case EISDIR:
        return MorvikRenderFailure::FolderNotWritable;
    default:
        return MorvikRenderFailure::Unknown;
    }
}

QString message(MorvikRenderFailure cause)
{
    switch (cause) {
    case MorvikRenderFailure::FirstFrameUnreadable:
        return platform::localized("The first frame of the project cannot be read, so the render could not start.");
    case MorvikRenderFailure::NoSpace:
        return platform::localized("There is not enough free space on the disk to save the clip. Free some space, "
                                   "then render again.");
    case MorvikRenderFailure::FolderNotWritable:
        return platform::localized("The clip could not be saved because the folder of rendered clips cannot be "
                                   "written.");
    // These two leave the switch for the general text below. With no default label, a compiler
    // that warns about unhandled enumerators can point out a cause added later.
    case MorvikRenderFailure::SongUnreadable:
    case MorvikRenderFailure::Unknown:
        break;
    }
    return platform::localized("Render could not be completed, make sure to not send the app to background while "
                               "rendering");
}

QString soundtrackTitle()
{
    return platform::localized("Soundtrack Not Added");
}

QString soundtrackMessage(MorvikRenderFailure cause)
{
    switch (cause) {
    case MorvikRenderFailure::SongUnreadable:
        return platform::localized("The clip was kept without its soundtrack: the song cannot be read. Choose the "
                                   "song again, or another one, and render again.");
    case MorvikRenderFailure::NoSpace:
        return platform::localized("The clip was kept without its soundtrack: there is no space left on the disk. "
                                   "Free some space, then render again.");
    // FolderNotWritable and FirstFrameUnreadable land here as well and get the sentence that gives
    // no cause.
    default:
        break;
    }
    return platform::localized("The clip was kept without its soundtrack.");
}

QString soundtrackRecordMessage()
{
    return platform::localized("The clip was made with its soundtrack, but the list of clips could not be saved.");
}

}  // namespace MorvikRenderFailures
