#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class NavigationController;
}

// The soundtrack tab over the lower part of a stand-in project screen:
// "soundtrack" without a song, "soundtrack/song" with a song chosen and its waveform
// read, "soundtrack/picker" with the song picker open. The songs are written for the
// run into a scratch music folder.
namespace SoundtrackScenes {

QStringList examples();
bool open(const QStringList& steps, platform::NavigationController& navigation);

}  // namespace SoundtrackScenes
