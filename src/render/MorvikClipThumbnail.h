#pragma once

#include <QImage>
#include <QStringList>

// The picture of a clip's thumbnail: a frame of the project picked at random, read at
// no more than `maxPixels` on its longer side. A frame that does not decode cleanly
// (missing, not a picture, cut short or damaged) is never taken: after a few random
// picks that fail, the first frame that decodes is taken instead. Null when none does.
namespace MorvikClipThumbnail {

// How many random picks are tried before the frames are taken in order.
constexpr int kRandomTries = 3;

QImage pick(const QStringList& framePaths, int maxPixels);

// The frame at `path` when it decodes cleanly, at no more than `maxPixels`; else null.
QImage readCleanly(const QString& path, int maxPixels);

}  // namespace MorvikClipThumbnail
