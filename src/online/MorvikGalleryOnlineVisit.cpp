#include "online/MorvikGalleryOnlineVisit.h"

#include "platform/core/Log.h"

std::shared_ptr<MorvikGalleryOnlineVisit> MorvikGalleryOnlineVisit::create()
{
    return std::shared_ptr<MorvikGalleryOnlineVisit>(new MorvikGalleryOnlineVisit);
}

void MorvikGalleryOnlineVisit::postVisitForId(int galleryId)
{
    post(QString::fromLatin1(path), {{QStringLiteral("galleryId"), QString::number(galleryId)}});
}

void MorvikGalleryOnlineVisit::answerReceived(const QByteArray& answer)
{
    // Its size only: the server's text may be a whole page.
    platform::log(QStringLiteral("FADsA %1 bytes").arg(answer.size()));
}
