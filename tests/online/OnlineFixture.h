/*
 * Points the app's gallery setting at a loopback server for the length of one test and records
 * what a list request answers. The constructor writes the server's address to the standard store
 * and the destructor removes it, so tests that follow do not inherit it. Requests sent in between
 * can be read back from the server.
 */
#pragma once

#include <gtest/gtest.h>

#include <QObject>

#include "online/MorvikGalleryOnlineDelegate.h"
#include "online/MorvikGalleryOnlineRequest.h"
#include "online/MorvikGalleryServer.h"
#include "platform/defaults/UserDefaults.h"
#include "support/GalleryTestServer.h"

// Hears a list request's answers.
class ListListener : public QObject, public MorvikGalleryOnlineDelegate {
    Q_OBJECT
public:
    void dataReceived(const std::optional<MorvikGalleryOnlineEntries>& entries) override
    {
        // An answer without entries is appended too, as an empty optional, so answers() still
        // counts it.
        lists.append(entries);
    }
    void errorReceived(const std::optional<platform::net::NetworkError>& error) override { errors.append(error); }
    int answers() const { return int(lists.size() + errors.size()); }

    QList<std::optional<MorvikGalleryOnlineEntries>> lists;
    QList<std::optional<platform::net::NetworkError>> errors;
};

// A loopback gallery server that the app's gallery setting points at, and a fresh run's
// last order.
class OnlineFixture : public ::testing::Test {
protected:
    OnlineFixture()
    {
        platform::UserDefaults::standard().setString(server.baseUrl().toString(),
                                                     QString::fromLatin1(MorvikGalleryServer::settingKey));
        // The last order is kept outside the request objects, so it would otherwise carry over
        // from the test before.
        MorvikGalleryOnlineRequest::clearLastOrder();
    }
    ~OnlineFixture() override
    {
        platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(MorvikGalleryServer::settingKey));
    }

    QList<QByteArray> bodiesTo(const char* path) const
    {
        QList<QByteArray> bodies;
        for (const testing_support::RecordedRequest& request : server.requestsTo(path))
            bodies.append(request.body);
        return bodies;
    }

    // As a member it is built before the constructor's body runs, which reads its address.
    testing_support::GalleryTestServer server;
};
