/*
 * Passes links to the desktop; a refused one is logged and told through a single notice shared by
 * the whole process, the last one installed.
 */
#include "platform/ui/DesktopLinks.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

#include "platform/core/Log.h"

namespace platform::DesktopLinks {
namespace {

// Built on first use and empty until setFailureNotice() fills it, which is why tellFailure() tests
// it.
Notice& installedNotice()
{
    static Notice notice;
    return notice;
}

}  // namespace

void setFailureNotice(Notice notice)
{
    installedNotice() = std::move(notice);
}

bool open(const QUrl& link, QWidget* screen, const QString& message, const QString& logLine)
{
    if (QDesktopServices::openUrl(link))
        return true;
    log(logLine);
    tellFailure(screen, message);
    return false;
}

void tellFailure(QWidget* screen, const QString& message)
{
    if (screen && installedNotice())
        installedNotice()(screen, message);
}

}  // namespace platform::DesktopLinks
