#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
class UserDefaults;
}  // namespace platform

// The screens the screenshot program can draw, named by how the user gets there:
// "settings" is the settings list, "settings/<row key>" what tapping that row shows
// (a details screen, an information screen, the sharing menu), and
// "settings/<row key>/<option key>" what tapping that option then shows.
namespace ScreenshotScenes {

QStringList examples();
// A panel, sheet, menu or toast over a screen, drawn also in the smallest windows.
bool isOverScreen(const QString& scene);

// Pushes and taps its way to the scene on the navigation controller; false, with a
// message on standard error, for a name that leads nowhere.
bool open(const QString& scene, platform::NavigationController& navigation, platform::UserDefaults& store);

}  // namespace ScreenshotScenes
