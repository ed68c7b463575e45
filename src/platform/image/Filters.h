#pragma once

#include <QImage>
#include <span>
#include <variant>

namespace platform::image {

// The filters of the CPU pipeline, on kPixelFormat images. Colour values below are
// fractions of full scale (0 to 1); every filter leaves alpha as it is.

// Moves each colour towards (below 1) or away from (above 1) its luminance grey.
struct Saturation {
    float saturation = 1;
};

// Scales each component's distance from mid-grey 0.5.
struct Contrast {
    float contrast = 1;
};

// Every component becomes the luminance 0.2125 R + 0.7154 G + 0.0721 B.
struct LuminanceGrayscale {};

// The classic sepia matrix, blended over the image: 0 none, 1 full.
struct Sepia {
    float intensity = 1;
};

// Darkens towards black with the distance from the centre, in unit image coordinates
// (0 to 1 across each side): untouched closer than `start`, black from `end` on,
// graded by smoothstep between.
struct Vignette {
    float start = 0.3f;
    float end = 0.75f;
};

// Sobel edges of the luminance, drawn as dark lines on white. The texel sizes are
// the sampling steps in unit image coordinates (whole pixels, at least one).
struct SobelSketch {
    float texelWidth = 0;
    float texelHeight = 0;
};

// A horizontal band stays sharp and a Gaussian blur fades in above and below it.
// Levels are fractions of the height from the top; the blur reaches full strength
// fallOffRate beyond them. The blur's deviation is two pixels per unit of blurSize.
struct TiltShift {
    float blurSize = 2;
    float topFocusLevel = 0.4f;
    float bottomFocusLevel = 0.6f;
    float focusFallOffRate = 0.2f;
};

using Filter = std::variant<Saturation, Contrast, LuminanceGrayscale, Sepia, Vignette, SobelSketch, TiltShift>;

// Runs the filters in order, each on the output of the one before. The pixels of
// `image` are reused for the result when nobody else shares them (pass it with
// std::move); otherwise the result is a new image and `image` stays as it was.
QImage applyFilters(QImage image, std::span<const Filter> chain);

}  // namespace platform::image
