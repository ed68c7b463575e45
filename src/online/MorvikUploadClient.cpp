/*
 * Keeps one HttpClient for the gallery server and builds it on first use. shared() compares its
 * host with the current base address at each call, so callers should ask again rather than keep
 * the reference.
 */
#include "online/MorvikUploadClient.h"

#include <QCoreApplication>

#include "online/MorvikGalleryServer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

namespace MorvikUploadClient {

namespace {

QPointer<platform::net::HttpClient> client;
QPointer<platform::net::Reachability> chosenReachability;
bool reachabilityChosen = false;

}  // namespace

platform::net::HttpClient& shared()
{
    const QUrl host = MorvikGalleryServer::baseUrl();
    if (!client || client->host() != host) {
        // An earlier client keeps its queued operations until they end.
        platform::net::Reachability* reachability = reachabilityChosen ? chosenReachability.data() : nullptr;
        client = new platform::net::HttpClient(host, reachability, QCoreApplication::instance());
    }
    return *client;
}

void setReachability(platform::net::Reachability* reachability)
{
    chosenReachability = reachability;
    reachabilityChosen = reachability != nullptr;
    // Forgetting the client makes the next shared() build one with this reachability.
    client = nullptr;
}

}  // namespace MorvikUploadClient
