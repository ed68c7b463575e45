#pragma once

#include <QString>
#include <QStringList>

class RenderedRecord;

namespace platform {
class NavigationController;
}

// The gallery's publishing screens: "publish/login" (remembered credentials filled
// in), "publish/signup" and "publish/upload" (a sample clip with its thumbnail), each
// also with "/landscape" for the window turned on its side.
namespace PublishScenes {

QStringList examples();
bool handles(const QString& scene);
bool open(const QString& scene, platform::NavigationController& navigation);
// A clip of the scratch Library with a drawn thumbnail.
RenderedRecord* sampleClip();

}  // namespace PublishScenes
