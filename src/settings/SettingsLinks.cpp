/*
 * Puts together the web addresses, share content and mail fields for the settings list. Each call
 * builds its value afresh, with no state kept between calls.
 */
#include "settings/SettingsLinks.h"

#include <QUrlQuery>

#include "BuildSettings.h"
#include "platform/core/Localize.h"
#include "widgets/MorvikShareDescription.h"
#include "widgets/MorvikStoreReview.h"

namespace SettingsLinks {

QUrl tutorialPage()
{
    QUrl page(QString::fromLatin1(build::tutorialPage));
    // Replaces any path the configured address has; setQuery below likewise drops an existing
    // query.
    page.setPath(QStringLiteral("/watch"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("v"), QString::fromLatin1(build::tutorialVideoId));
    page.setQuery(query);
    return page;
}

QUrl reviewPage()
{
    return MorvikStoreReview::pageURL();
}

platform::ShareItem appShareItem()
{
    // The web site is a bare host name in the build settings.
    QUrl site = QUrl::fromUserInput(QString::fromLatin1(build::webAddress));
    // QUrl::fromUserInput gives a bare host name the http scheme, so https has to be set
    // afterwards.
    site.setScheme(QStringLiteral("https"));
    return {site, platform::localized("Morvik for iOS and Android"),
            MorvikShareDescription::text()};
}

QString feedbackAddress()
{
    return QString::fromLatin1(build::feedbackAddress);
}

QString feedbackSubject()
{
    return QStringLiteral("Morvik iOS feedback");
}

}  // namespace SettingsLinks
