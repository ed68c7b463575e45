#pragma once

#include "platform/media/PixelBuffer.h"

#include <QImage>
#include <QSize>

// One frame's pixel buffer: a new black buffer of `size` with `image` drawn at its
// top left at its own pixel size (cut off where larger, black where smaller), at
// `alpha` when below 1. With `effect` other than 1 the image is filtered by that
// effect's chain first. A null image gives a black frame. The image is handed over:
// when it covers the buffer exactly at full opacity its pixels become the buffer's,
// without a copy.
platform::PixelBuffer drawPixelBuffer(QImage image, QSize size, float alpha, int effect);
