#pragma once

#include <QString>

namespace platform::device {

inline constexpr const char* defaultProductNamePath = "/sys/class/dmi/id/product_name";
inline constexpr const char* defaultOsReleasePath = "/etc/os-release";

// The machine's model as its firmware names it (DMI product name), or "PC".
QString modelName(const QString& productNamePath = QString::fromLatin1(defaultProductNamePath));

// The operating system's release: PRETTY_NAME of os-release, else VERSION_ID,
// else the kernel version.
QString systemVersion(const QString& osReleasePath = QString::fromLatin1(defaultOsReleasePath));

// A desktop app keeps running when its window is hidden.
inline bool isMultitaskingSupported()
{
    return true;
}

}  // namespace platform::device
