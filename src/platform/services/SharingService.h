#pragma once

#include "platform/services/SharingConfiguration.h"

namespace platform {

// Holds the sharing menu's configuration, set once at launch. Main thread.
class SharingService {
public:
    static SharingService& shared();

    void configure(const SharingConfiguration& configuration);
    bool isConfigured() const { return m_configured; }
    const SharingConfiguration& configuration() const { return m_configuration; }

private:
    SharingConfiguration m_configuration;
    bool m_configured = false;
};

}  // namespace platform
