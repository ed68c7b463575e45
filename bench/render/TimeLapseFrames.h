#pragma once

#include <QSize>
#include <QString>

// Writes `count` JPEG frames "Image1.jpg" ... into `folder` as the capture stores them
// (encoded by the camera layer's still output):
// a sky that brightens over a textured landscape, a sun crossing it, clouds drifting.
// False when a file cannot be written.
bool writeTimeLapseFrames(const QString& folder, int count, QSize size);
