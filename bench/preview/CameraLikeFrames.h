#pragma once

#include <QSize>
#include <QString>

// Writes `count` frames "Image1.jpg" ... into `folder` the way the camera stores its
// stills (the camera layer's still encoder at its quality): a scene with fine detail
// that pans a little from frame to frame, and fresh sensor noise in every frame.
// False when a file cannot be written.
bool writeCameraLikeFrames(const QString& folder, int count, QSize size);
