/*
 * Builds web links and a mail for a shared item without opening anything; the caller acts on the
 * returned QUrl or MailMessage. Both web links get their query through withQuery, and the page
 * address is put in fully encoded everywhere.
 */
#include "platform/services/ShareLinks.h"

#include "platform/services/UrlQuery.h"

namespace platform::ShareLinks {
namespace {

QString pageAddress(const ShareItem& item)
{
    return item.url.toString(QUrl::FullyEncoded);
}

QUrl withQuery(const char* address, const QList<std::pair<QString, QString>>& items)
{
    QUrl url(QString::fromLatin1(address));
    // The query arrives already percent-encoded: a & inside a title is %26 here, so it cannot
    // split the text value.
    url.setQuery(encodedQuery(items), QUrl::StrictMode);
    return url;
}

}  // namespace

QUrl twitter(const ShareItem& item, const QString& via)
{
    QList<std::pair<QString, QString>> items{
        {QStringLiteral("text"), item.description.isEmpty() ? item.title : item.description},
        {QStringLiteral("url"), pageAddress(item)}};
    if (!via.isEmpty())
        items.append({QStringLiteral("via"), via});
    return withQuery("https://twitter.com/intent/tweet", items);
}

QUrl facebook(const ShareItem& item)
{
    return withQuery("https://www.facebook.com/sharer/sharer.php", {{QStringLiteral("u"), pageAddress(item)}});
}

MailMessage mail(const ShareItem& item)
{
    QString body = item.description;
    if (!body.isEmpty())
        body += QStringLiteral("\n\n");
    body += pageAddress(item);
    return {{}, item.title, body};
}

}  // namespace platform::ShareLinks
