#pragma once

#include <QImage>
#include <vector>

// Seconds to encode every picture once as a camera still: through the camera layer
// (ours) and through TurboJPEG with the settings the camera layer used before it wrote
// restart markers (4:2:0, the same quality, fast DCT). Negative when one fails.
struct EncodeTimes {
    double ours;
    double turbo;
};
EncodeTimes timeStillEncoding(const std::vector<QImage>& pictures, int rounds);
