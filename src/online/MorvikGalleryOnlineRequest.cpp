/*
 * Posts the gallery list queries and passes the outcome to a weakly held delegate. Both kinds of
 * query record their order in the two strings below before posting, and refreshLastRequest reads
 * that record back. The outcome arrives later, in answerReceived or connectionFailed, and is
 * dropped if the delegate has gone by then.
 */
#include "online/MorvikGalleryOnlineRequest.h"

namespace {

// For the whole run, shared by every list request.
QString sharedLastOrderBy;
QString sharedLastOrderMode;

}  // namespace

std::shared_ptr<MorvikGalleryOnlineRequest> MorvikGalleryOnlineRequest::create()
{
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<MorvikGalleryOnlineRequest>(new MorvikGalleryOnlineRequest);
}

void MorvikGalleryOnlineRequest::requestGalleryOrderBy(const QString& orderBy, const QString& orderMode)
{
    // Stored before posting, so a query that fails still leaves its order for the next refresh.
    storeLastOrder(orderBy, orderMode);
    post(QString::fromLatin1(path), {{QStringLiteral("orderBy"), orderBy}, {QStringLiteral("orderMode"), orderMode}});
}

void MorvikGalleryOnlineRequest::requestGalleryFromUser(const QString& userId, const QString& orderBy,
                                                        const QString& orderMode)
{
    storeLastOrder(orderBy, orderMode);
    post(QString::fromLatin1(path), {{QStringLiteral("orderBy"), orderBy},
                                     {QStringLiteral("orderMode"), orderMode},
                                     {QStringLiteral("fromUser"), userId}});
}

void MorvikGalleryOnlineRequest::refreshLastRequest()
{
    // Both halves must be present. The stored strings are passed by reference and then assigned to
    // themselves in storeLastOrder, which QString allows.
    if (!sharedLastOrderBy.isEmpty() && !sharedLastOrderMode.isEmpty())
        requestGalleryOrderBy(sharedLastOrderBy, sharedLastOrderMode);
}

QString MorvikGalleryOnlineRequest::lastOrderBy()
{
    return sharedLastOrderBy;
}

QString MorvikGalleryOnlineRequest::lastOrderMode()
{
    return sharedLastOrderMode;
}

void MorvikGalleryOnlineRequest::clearLastOrder()
{
    sharedLastOrderBy.clear();
    sharedLastOrderMode.clear();
}

void MorvikGalleryOnlineRequest::storeLastOrder(const QString& orderBy, const QString& orderMode)
{
    sharedLastOrderBy = orderBy;
    sharedLastOrderMode = orderMode;
}

// An answer that is not a list still goes to dataReceived, as nullopt; errorReceived is kept for
// connection failures.
void MorvikGalleryOnlineRequest::answerReceived(const QByteArray& answer)
{
    // Without a listener the answer is not worth parsing.
    if (MorvikGalleryOnlineDelegate* listener = m_delegate.get())
        listener->dataReceived(MorvikGalleryAnswers::parseGalleryList(answer));
}

void MorvikGalleryOnlineRequest::connectionFailed(const std::optional<platform::net::NetworkError>& error)
{
    if (MorvikGalleryOnlineDelegate* listener = m_delegate.get())
        listener->errorReceived(error);
}
