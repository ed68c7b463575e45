/*
 * Keeps one process-wide copy of the sharing configuration; a later configure replaces it whole,
 * and only the via name is logged.
 */
#include "platform/services/SharingService.h"

#include "platform/core/Log.h"

namespace platform {

SharingService& SharingService::shared()
{
    static SharingService instance;
    return instance;
}

void SharingService::configure(const SharingConfiguration& configuration)
{
    m_configuration = configuration;
    m_configured = true;
    log(QStringLiteral("Sharing service configured; posts go out via \"%1\"").arg(configuration.via));
}

}  // namespace platform
