#pragma once

#include <QString>
#include <QUrl>

namespace platform {
class UserDefaults;
}

// Where the gallery server is: the base address in the setting "galleryserver", else
// the build's gallery server. https unless the setting names an http address; an
// address without a scheme gets https, one with any other scheme is refused (logged)
// for the build's own. Paths are joined to the base with one "/".
namespace MorvikGalleryServer {

inline constexpr const char* settingKey = "galleryserver";

QUrl baseUrl();
QUrl baseUrl(const platform::UserDefaults& store);

// The base joined with a path, with or without its leading "/".
QUrl url(const QString& path);

// Addresses built from an entry's values, each value percent-encoded as one path segment.
QUrl movieUrl(const QString& filename);      // "/_gallery/<filename>.mp4"
QUrl thumbnailUrl(const QString& filename);  // "/_gallery/thumbs/<filename>.jpg"
QUrl pageUrl(const QString& id);             // "/gallery/<id>"

}  // namespace MorvikGalleryServer
