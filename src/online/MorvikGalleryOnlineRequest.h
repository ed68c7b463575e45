#pragma once

#include <QString>
#include <memory>

#include "online/MorvikGalleryConnection.h"
#include "online/MorvikGalleryOnlineDelegate.h"
#include "widgets/MorvikWeakDelegate.h"

// The gallery list request. The last order field and mode asked for are kept for the
// whole run, shared by every list request, so that Refresh asks again in that order.
class MorvikGalleryOnlineRequest : public MorvikGalleryConnection {
public:
    static constexpr const char* path = "/php/getGalleryApp.php";

    static std::shared_ptr<MorvikGalleryOnlineRequest> create();

    MorvikGalleryOnlineDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(MorvikGalleryOnlineDelegate* delegate) { m_delegate.set(delegate); }

    // The whole list in that order; stores the order as the last one.
    void requestGalleryOrderBy(const QString& orderBy, const QString& orderMode);
    // The clips of one user; stores the order (not the user) as the last one.
    void requestGalleryFromUser(const QString& userId, const QString& orderBy, const QString& orderMode);
    // The whole list in the last order, when one is stored; otherwise nothing.
    void refreshLastRequest();

    static QString lastOrderBy();
    static QString lastOrderMode();
    // Back to the state at launch (tests and tools that start over).
    static void clearLastOrder();

protected:
    void answerReceived(const QByteArray& answer) override;
    void connectionFailed(const std::optional<platform::net::NetworkError>& error) override;

private:
    MorvikGalleryOnlineRequest() = default;
    static void storeLastOrder(const QString& orderBy, const QString& orderMode);

    MorvikWeakDelegate<MorvikGalleryOnlineDelegate> m_delegate;
};
