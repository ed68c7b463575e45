#pragma once

#include <QImage>

#include "platform/image/Filters.h"

namespace platform::image {

// Replaces the image's colours by its Sobel sketch (alpha stays). Samples beyond the
// edges repeat the edge pixels.
void sobelSketch(QImage& image, const SobelSketch& settings);

}  // namespace platform::image
