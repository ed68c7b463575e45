#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The shared panels over the main menu, with the texts their owners give them:
// "panel/<name>" for each alert style ("welcome" 0, "confirm" 1, "rendered" 2,
// "permission" 6; the rating prompt is "main/rate"), each progress style ("spectrum"
// 0, "upload" 1, "render" 2) and each toast ("touch" 0, "notavailable" 1).
namespace PanelScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);

}  // namespace PanelScenes
