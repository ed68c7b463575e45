#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The online gallery's screens, drawn against a loopback gallery server with sample
// clips: "online" (the list), "online/sort" (its sort sheet), "online/menu" (a row's
// menu) and "online/rate" (the star panel with four stars chosen).
namespace OnlineScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);

}  // namespace OnlineScenes
