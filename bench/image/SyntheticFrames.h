#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

enum class FrameWriter {
    capture,    // the camera layer's still encoder, as every captured frame is written
    elsewhere,  // Qt's JPEG writer: baseline, no restart markers, as from another camera
};

// Writes `count` 1920 x 1080 JPEG frames "Image1.jpg" .. into `folder`: a camera
// panning slowly across a landscape of value-noise sky, clouds, hills and grass with
// sensor grain, so the files carry the detail (and the entropy-coded bulk) of
// photographs rather than of flat colour. Returns their paths.
QStringList writeSyntheticFrames(const QString& folder, int count, FrameWriter writer);

// The same pictures, before encoding, in the camera's pixel layout.
std::vector<QImage> syntheticPictures(int count);
