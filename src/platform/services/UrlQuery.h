#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <utility>

namespace platform {

// A query string whose values keep every character they hold: everything but the
// unreserved characters is percent-encoded, "+" and "&" included, so that neither
// mail programs nor web forms read them as spaces or separators.
inline QString encodedQuery(const QList<std::pair<QString, QString>>& items)
{
    QString query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    return query;
}

}  // namespace platform
