#include "platform/services/SchemeHandlers.h"

// GLib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <gio/gio.h>

namespace platform::SchemeHandlers {

bool hasHandler(const QString& scheme)
{
    // GIO reads mimeapps.list, mimeinfo.cache and desktop files in sub-folders the way
    // the desktop itself does, and knows a program whose Exec is not installed is none.
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData());
    if (!handler)
        return false;
    g_object_unref(handler);
    return true;
}

}  // namespace platform::SchemeHandlers
