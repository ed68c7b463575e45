#pragma once

#include <QString>
#include <QStringList>

// Writes `count` 1920 x 1080 JPEG frames "Image1.jpg" .. into `folder`, as the app's
// capture would: a camera panning slowly across a landscape of value-noise sky,
// clouds, hills and grass with sensor grain, so the files carry the detail (and the
// entropy-coded bulk) of photographs rather than of flat colour. Returns their paths.
QStringList writeSyntheticFrames(const QString& folder, int count);
