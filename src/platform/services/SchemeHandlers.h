#pragma once

#include <QString>

namespace platform::SchemeHandlers {

// Whether the desktop has an application for links of `scheme` ("mailto", "https"):
// GIO's default handler for "x-scheme-handler/<scheme>", found by the freedesktop.org
// rules (mimeapps.list defaults, added and removed associations, mimeinfo.cache,
// desktop files in sub-folders, hidden entries and programs that are not installed).
// GIO reads the XDG folders once per process.
bool hasHandler(const QString& scheme);

}  // namespace platform::SchemeHandlers
