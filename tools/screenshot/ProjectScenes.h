#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The project screen's scenes: "project/<tab>" with the tab info, trim, effects, music
// or render chosen, and "project/<tab>/landscape" in a window turned on its side. The
// project is a short synthetic capture made in the screenshot program's own data folder.
namespace ProjectScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);

}  // namespace ProjectScenes
