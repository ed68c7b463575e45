#pragma once

#include <optional>

#include "online/MorvikGalleryOnlineEntry.h"
#include "platform/net/NetworkError.h"

// Hears the answers of the gallery list request. Adopted by QObjects (the request
// holds its delegate weakly).
class MorvikGalleryOnlineDelegate {
public:
    virtual ~MorvikGalleryOnlineDelegate() = default;
    // The list, or nothing when the answer was not a list.
    virtual void dataReceived(const std::optional<MorvikGalleryOnlineEntries>& entries) = 0;
    // The connection's failure, or nothing when no connection could be made.
    virtual void errorReceived(const std::optional<platform::net::NetworkError>& error) = 0;
};
