#pragma once

#include <memory>

#include "online/MorvikGalleryConnection.h"

// Counts one watch of a clip on the gallery server. Nobody needs to keep it: its
// connection does until the answer, which is only logged; a failure is ignored.
class MorvikGalleryOnlineVisit : public MorvikGalleryConnection {
public:
    static constexpr const char* path = "/php/visits.php";

    static std::shared_ptr<MorvikGalleryOnlineVisit> create();

    void postVisitForId(int galleryId);

protected:
    void answerReceived(const QByteArray& answer) override;
    void connectionFailed(const std::optional<platform::net::NetworkError>&) override {}
    bool logsFailures() const override { return false; }

private:
    MorvikGalleryOnlineVisit() = default;
};
