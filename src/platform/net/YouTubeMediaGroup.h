#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::net {

// What a new YouTube video entry says about itself.
struct YouTubeMediaGroup {
    static constexpr const char* defaultCategoryScheme = "http://gdata.youtube.com/schemas/2007/categories.cat";

    QString title;        // plain text
    QString description;  // plain text
    QString categoryTerm;
    QString categoryScheme = QString::fromLatin1(defaultCategoryScheme);
    QStringList keywords;
    bool isPrivate = false;

    // Split at commas, each keyword trimmed, empty ones dropped.
    static QStringList keywordsFromText(const QString& text);
};

// The media group as an Atom entry (UTF-8 XML), written with libxml2.
QByteArray youTubeAtomEntry(const YouTubeMediaGroup& group);

// The MIME type the desktop gives a file by its name, or `fallback` when it cannot say.
QString mimeTypeForPath(const QString& path, const QString& fallback = QStringLiteral("video/mp4"));

}  // namespace platform::net
