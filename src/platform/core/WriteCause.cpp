/*
 * Sorts errno values into causes the user can act on; an exceeded quota (EDQUOT) counts as no
 * space.
 */
#include "platform/core/WriteCause.h"

#include <cerrno>

namespace platform {

WriteCause writeCauseForErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return WriteCause::NoSpace;
    case EROFS:
    case EACCES:
    case EPERM:
        return WriteCause::ReadOnly;
    default:
        return WriteCause::Unknown;
    }
}

}  // namespace platform
