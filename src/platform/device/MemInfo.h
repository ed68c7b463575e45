#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace platform {

inline constexpr const char* defaultMemInfoPath = "/proc/meminfo";

// The two figures of the kernel's memory report that tell how close the system is
// to running out: all usable memory and what can still be had without swapping.
struct MemInfo {
    qint64 totalKiB = 0;
    qint64 availableKiB = 0;
};

// Reads MemTotal and MemAvailable from a file in /proc/meminfo's format; none when
// the file is missing or lacks either line.
std::optional<MemInfo> readMemInfo(const QString& path);

}  // namespace platform
