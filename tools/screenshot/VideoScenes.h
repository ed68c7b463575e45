#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The video services' screens: "video/youtube" (the form), "video/youtube/login" (the
// credentials panel), "video/vimeo" (the form) and "video/vimeo/signin" (waiting for
// the browser), each also with "/landscape".
namespace VideoScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);

}  // namespace VideoScenes
