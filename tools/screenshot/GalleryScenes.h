#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The gallery scenes of the screenshot program, on sample projects: "gallery" (the
// list collapsed), "gallery/expanded", "gallery/projectmenu", "gallery/clipmenu",
// "gallery/publish" and "gallery/empty".
namespace GalleryScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);

}  // namespace GalleryScenes
