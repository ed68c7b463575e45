#pragma once

#include <QImage>
#include <vector>

#include "platform/image/Filters.h"

namespace platform::image {

// Blurs the image above and below its focus band, in place.
void tiltShift(QImage& image, const TiltShift& settings);

// How much of the blur row y of `height` rows takes: 0 in the focus band, rising by
// smoothstep to 1 over the fall-off beyond each level.
float tiltShiftBlurAmount(const TiltShift& settings, int y, int height);

// Normalised Gaussian weights for offsets -radius .. radius (radius = 3 deviations).
std::vector<float> gaussianKernel(float deviation);

}  // namespace platform::image
