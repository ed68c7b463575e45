/*
 * Builds full gallery addresses from a path or an entry's value. The movie, thumbnail and page
 * builders encode their value and pass a path to url(), which joins it to baseUrl(). The setting
 * is read again on each call, so a change to it takes effect with the next address built.
 */
#include "online/MorvikGalleryServer.h"

#include "BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"

namespace MorvikGalleryServer {

namespace {

QUrl parsed(const QString& address)
{
    const QString trimmed = address.trimmed();
    // The test is for "://" and not for a parsed scheme, because QUrl would take the "host" of
    // "host:8080" for a scheme.
    QUrl url(trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("https://") + trimmed);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return url;
}

QString segment(const QString& value)
{
    // A "/" inside the value becomes "%2F", so "a/b" stays one segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

QUrl baseUrl()
{
    return baseUrl(platform::UserDefaults::standard());
}

QUrl baseUrl(const platform::UserDefaults& store)
{
    const QString setting = store.stringForKey(QString::fromLatin1(settingKey));
    if (!setting.trimmed().isEmpty()) {
        if (const QUrl url = parsed(setting); url.isValid())
            return url;
        platform::log(QStringLiteral("The gallery server setting is not an http or https address; using %1")
                          .arg(QString::fromLatin1(build::galleryServer)));
    }
    return parsed(QString::fromLatin1(build::galleryServer));
}

QUrl url(const QString& path)
{
    QUrl url = baseUrl();
    QString base = url.path(QUrl::FullyEncoded);
    // A base path "/clips/" becomes "/clips" and a bare "/" becomes empty, so the "/" added below
    // is the only one at the join.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = path;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    // TolerantMode keeps the escapes made by segment(); the default mode would turn "%2F" into
    // "%252F".
    url.setPath(base + QLatin1Char('/') + tail, QUrl::TolerantMode);
    return url;
}

QUrl movieUrl(const QString& filename)
{
    return url(QStringLiteral("/_gallery/%1.mp4").arg(segment(filename)));
}

QUrl thumbnailUrl(const QString& filename)
{
    return url(QStringLiteral("/_gallery/thumbs/%1.jpg").arg(segment(filename)));
}

QUrl pageUrl(const QString& id)
{
    return url(QStringLiteral("/gallery/%1").arg(segment(id)));
}

}  // namespace MorvikGalleryServer
