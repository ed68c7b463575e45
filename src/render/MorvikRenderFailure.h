#pragma once

#include <QString>

// Why a render failed, as far as the user can act on it. For any cause not listed the
// alert keeps its own message about leaving the app while rendering.
enum class MorvikRenderFailure {
    Unknown,
    FirstFrameUnreadable,  // the render could not start
    NoSpace,               // the disk holding the "rendered" folder is full
    FolderNotWritable,     // the "rendered" folder cannot be made or written
    SongUnreadable,        // the soundtrack's song cannot be read (changed, emptied or removed)
};

namespace MorvikRenderFailures {

// The cause behind a system error number from a file operation (0: Unknown).
MorvikRenderFailure forErrno(int error);

// The alert's message for `cause`. The folder itself is named in the log only: a
// long path would not wrap in the alert.
QString message(MorvikRenderFailure cause);

// The title and message of a soundtrack mix that did not complete: the clip stays,
// silent, and the message says so, with the cause when it is one of NoSpace and
// SongUnreadable.
QString soundtrackTitle();
QString soundtrackMessage(MorvikRenderFailure cause);
// The message when the mixed clip's record could not be saved afterwards.
QString soundtrackRecordMessage();

}  // namespace MorvikRenderFailures
