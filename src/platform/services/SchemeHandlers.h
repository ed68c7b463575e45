#pragma once

#include <QString>

namespace platform::SchemeHandlers {

// Whether the desktop has an application for links of `scheme` ("mailto"), by the
// freedesktop.org rules for MIME applications: a default or added association in a
// mimeapps.list naming an installed desktop file, or an installed desktop file that
// declares "x-scheme-handler/<scheme>" and is not removed again. The folders come
// from the XDG environment variables (with their standard defaults).
bool hasHandler(const QString& scheme);

}  // namespace platform::SchemeHandlers
