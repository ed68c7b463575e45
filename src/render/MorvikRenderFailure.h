#pragma once

#include <QString>

// Why a render failed, as far as the user can act on it. For any cause not listed the
// alert keeps its own message about leaving the app while rendering.
enum class MorvikRenderFailure {
    Unknown,
    FirstFrameUnreadable,  // the render could not start
    NoSpace,               // the disk holding the "rendered" folder is full
    FolderNotWritable,     // the "rendered" folder cannot be made or written
};

namespace MorvikRenderFailures {

// The cause behind a system error number from a file operation (0: Unknown).
MorvikRenderFailure forErrno(int error);

// The alert's message for `cause`. The folder itself is named in the log only: a
// long path would not wrap in the alert.
QString message(MorvikRenderFailure cause);

}  // namespace MorvikRenderFailures
