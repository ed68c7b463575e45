#pragma once

#include <QString>
#include <optional>

namespace platform {

inline constexpr const char* defaultPowerSupplyRoot = "/sys/class/power_supply";

// Charge of the system's batteries under a power_supply folder (each supply a
// sub-folder with "type", "scope" and "capacity" files), 0..1, averaged over the
// batteries found; none when the machine has no battery there. Batteries of
// attached devices (scope "Device", such as a wireless mouse) do not count.
std::optional<double> readPowerSupplyLevel(const QString& root);

}  // namespace platform
