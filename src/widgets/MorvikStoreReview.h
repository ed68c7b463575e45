#pragma once

#include <QString>
#include <QUrl>

#include "BuildSettings.h"

// The store's review page for the app, from the build settings (store address and
// app id). The one place that builds it: the rating prompt opens it and the
// application delegate hands it out.
namespace MorvikStoreReview {

inline QUrl pageURL()
{
    return QUrl(QString::fromLatin1(build::storeAddress)
                + QStringLiteral("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id=%1"
                                 "&pageNumber=0&sortOrdering=1&type=Purple+Software&mt=8")
                      .arg(QString::fromLatin1(build::storeAppId)));
}

}  // namespace MorvikStoreReview
