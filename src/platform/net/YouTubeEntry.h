#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace platform::net {

// The video entry the service answers an upload with.
struct YouTubeEntry {
    QString id;
    QString title;
    QString description;
    QStringList keywords;
    QUrl watchUrl;  // the entry's "alternate" link
};

// The entry read from the service's Atom XML with libxml2; nothing when the answer is
// not an Atom entry. No entities or outside documents are loaded.
std::optional<YouTubeEntry> parseYouTubeEntry(const QByteArray& xml);

}  // namespace platform::net
