#include "platform/image/TiltShift.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/image/ImageFormat.h"
#include "platform/image/ParallelBands.h"
#include "platform/image/PixelMath.h"

namespace platform::image {

namespace {

// Two pixels of deviation per unit of blur size: about what nine taps spaced one
// blur size apart, the usual shader form of this filter, add up to.
constexpr float kDeviationPerBlurSize = 2.0f;

// The blur runs at half the resolution, with half the deviation, and is scaled back
// up bilinearly where it is mixed in: a blur this wide loses nothing visible by it
// and costs an eighth.
constexpr int kReduction = 2;

// The row loops are functions of their own taking sizes as plain values: inside a
// lambda the vectoriser cannot tell the captures from the pixels being stored. Rows
// are worked on as flat arrays of components, since the blur mixes no channels.

// One half-resolution row: each component the mean of a 2 x 2 block of `upper` and
// `lower` (the last column repeated when the width is odd), into `out` after `pad`
// components of room.
MORVIK_PIXEL_LOOP void halveRow(const uint8_t* upper, const uint8_t* lower, int width, float* out)
{
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        for (int c = 0; c < 4; ++c) {
            out[4 * i + c] = 0.25f * (float(upper[8 * i + c]) + float(upper[8 * i + 4 + c]) + float(lower[8 * i + c]) +
                                      float(lower[8 * i + 4 + c]));
        }
    }
    if (width % 2 != 0) {
        for (int c = 0; c < 4; ++c)
            out[4 * pairs + c] = 0.5f * (float(upper[4 * (width - 1) + c]) + float(lower[4 * (width - 1) + c]));
    }
}

// Horizontal pass over a row of `width` pixels held in `padded` after `radius`
// pixels of room: the edges are repeated into the room, then convolved into `out`.
MORVIK_PIXEL_LOOP void blurAcross(float* padded, int width, const float* kernel, int radius, float* sum, uint8_t* out)
{
    const int components = 4 * width;
    float* row = padded + 4 * radius;
    for (int x = 0; x < radius; ++x) {
        std::copy(row, row + 4, padded + 4 * x);
        std::copy(row + 4 * (width - 1), row + 4 * width, row + 4 * (width + x));
    }
    std::fill(sum, sum + components, 0.0f);
    for (int k = 0; k <= 2 * radius; ++k) {
        const float weight = kernel[k];
        const float* shifted = padded + 4 * k;
        for (int i = 0; i < components; ++i)
            sum[i] += weight * shifted[i];
    }
    for (int i = 0; i < components; ++i)
        out[i] = uint8_t(pixel::toByte(sum[i]));
}

MORVIK_PIXEL_LOOP void accumulateRow(const uint8_t* row, float weight, float* sum, int components)
{
    for (int i = 0; i < components; ++i)
        sum[i] += weight * float(row[i]);
}

MORVIK_PIXEL_LOOP void storeRow(const float* sum, uint8_t* out, int components)
{
    for (int i = 0; i < components; ++i)
        out[i] = uint8_t(pixel::toByte(sum[i]));
}

// A full-resolution row from two half-resolution rows: `upper` and `lower` mixed by
// `fraction` into `mixed` (one pixel of room on each side), then each pixel of the
// whole between its two nearest half-resolution neighbours, whose centres fall a
// quarter and three quarters of a pixel away. `out` holds 2 * halfWidth pixels.
MORVIK_PIXEL_LOOP void enlargeRow(const uint8_t* upper, const uint8_t* lower, float fraction, int halfWidth,
                                  float* mixed, float* out)
{
    const int components = 4 * halfWidth;
    float* middle = mixed + 4;
    for (int i = 0; i < components; ++i)
        middle[i] = float(upper[i]) + fraction * (float(lower[i]) - float(upper[i]));
    std::copy(middle, middle + 4, mixed);
    std::copy(middle + components - 4, middle + components, middle + components);
    for (int i = 0; i < halfWidth; ++i) {
        for (int c = 0; c < 4; ++c) {
            const float near = middle[4 * i + c];
            out[8 * i + c] = 0.75f * near + 0.25f * middle[4 * i - 4 + c];
            out[8 * i + 4 + c] = 0.75f * near + 0.25f * middle[4 * i + 4 + c];
        }
    }
}

// Mixes the blurred colours into a row by `blend`; alpha stays.
MORVIK_PIXEL_LOOP void blendRow(uint32_t* row, const float* blurred, float blend, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        const float r = pixel::red(p), g = pixel::green(p), b = pixel::blue(p);
        const float* mixed = blurred + 4 * x;
        row[x] = pixel::withColours(p, r + blend * (mixed[0] - r), g + blend * (mixed[1] - g), b + blend * (mixed[2] - b));
    }
}

// The half-resolution rows around full row y, and how far y lies towards the lower.
struct HalfRows {
    int upper;
    int lower;
    float fraction;
};

HalfRows halfRowsAround(int y, int halfHeight)
{
    const float centre = (float(y) + 0.5f) / kReduction - 0.5f;
    const int upper = int(std::floor(centre));
    return {std::clamp(upper, 0, halfHeight - 1), std::clamp(upper + 1, 0, halfHeight - 1), centre - float(upper)};
}

std::vector<int> markedRows(const std::vector<char>& marks)
{
    std::vector<int> rows;
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i])
            rows.push_back(int(i));
    }
    return rows;
}

}  // namespace

std::vector<float> gaussianKernel(float deviation)
{
    const int radius = std::max(1, int(std::ceil(3 * deviation)));
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    for (int k = -radius; k <= radius; ++k)
        kernel[size_t(k + radius)] = std::exp(-float(k * k) / (2 * deviation * deviation));
    const float total = std::accumulate(kernel.begin(), kernel.end(), 0.0f);
    for (float& weight : kernel)
        weight /= total;
    return kernel;
}

float tiltShiftBlurAmount(const TiltShift& settings, int y, int height)
{
    const float v = (float(y) + 0.5f) / float(height);
    const float above = 1.0f - pixel::smoothstep(settings.topFocusLevel - settings.focusFallOffRate,
                                                 settings.topFocusLevel, v);
    const float below =
        pixel::smoothstep(settings.bottomFocusLevel, settings.bottomFocusLevel + settings.focusFallOffRate, v);
    return pixel::clampUnit(above + below);
}

void tiltShift(QImage& image, const TiltShift& settings)
{
    if (settings.blurSize <= 0)
        return;
    const int width = image.width();
    const int height = image.height();
    const int halfWidth = (width + 1) / kReduction;
    const int halfHeight = (height + 1) / kReduction;
    const std::vector<float> kernel = gaussianKernel(kDeviationPerBlurSize * settings.blurSize / kReduction);
    const int radius = int(kernel.size() / 2);

    // Work only where it is used: the rows that take some blur, the half rows they
    // are enlarged from, and the half rows those are blurred from. The passes split
    // these lists, not the image, so every core gets a share.
    std::vector<float> amount(static_cast<size_t>(height));
    std::vector<int> blurredRows;
    std::vector<char> enlarged(static_cast<size_t>(halfHeight), 0);
    for (int y = 0; y < height; ++y) {
        amount[size_t(y)] = tiltShiftBlurAmount(settings, y, height);
        if (amount[size_t(y)] > 0) {
            blurredRows.push_back(y);
            const HalfRows around = halfRowsAround(y, halfHeight);
            enlarged[size_t(around.upper)] = enlarged[size_t(around.lower)] = 1;
        }
    }
    std::vector<char> sources(static_cast<size_t>(halfHeight), 0);
    for (int j = 0; j < halfHeight; ++j) {
        if (enlarged[size_t(j)])
            std::fill(sources.begin() + std::max(0, j - radius), sources.begin() + std::min(halfHeight, j + radius + 1), 1);
    }
    const std::vector<int> enlargedRows = markedRows(enlarged);
    const std::vector<int> sourceRows = markedRows(sources);

    uint8_t* pixels = image.bits();  // detaches here, on the calling thread
    const qsizetype stride = image.bytesPerLine();
    // Intermediate rows are kept in 8 bits, as the two-pass shader blur keeps them.
    QImage across(halfWidth, halfHeight, kPixelFormat);
    QImage blurred(halfWidth, halfHeight, kPixelFormat);
    uint8_t* acrossPixels = across.bits();
    uint8_t* blurredPixels = blurred.bits();
    const qsizetype halfStride = across.bytesPerLine();
    const int halfComponents = 4 * halfWidth;

    forEachRowBand(int(sourceRows.size()), width, [&](int first, int end) {
        std::vector<float> padded(static_cast<size_t>(4 * (halfWidth + 2 * radius)));
        std::vector<float> sum(static_cast<size_t>(halfComponents));
        for (int i = first; i < end; ++i) {
            const int j = sourceRows[size_t(i)];
            const uint8_t* upper = pixels + kReduction * j * stride;
            const uint8_t* lower = pixels + std::min(kReduction * j + 1, height - 1) * stride;
            pixel::vectorised<halveRow>(upper, lower, width, padded.data() + 4 * radius);
            pixel::vectorised<blurAcross>(padded.data(), halfWidth, kernel.data(), radius, sum.data(), acrossPixels + j * halfStride);
        }
    });
    forEachRowBand(int(enlargedRows.size()), width, [&](int first, int end) {
        std::vector<float> sum(static_cast<size_t>(halfComponents));
        for (int i = first; i < end; ++i) {
            const int j = enlargedRows[size_t(i)];
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (int k = -radius; k <= radius; ++k) {
                const uint8_t* row = acrossPixels + std::clamp(j + k, 0, halfHeight - 1) * halfStride;
                pixel::vectorised<accumulateRow>(row, kernel[size_t(k + radius)], sum.data(), halfComponents);
            }
            pixel::vectorised<storeRow>(sum.data(), blurredPixels + j * halfStride, halfComponents);
        }
    });
    forEachRowBand(int(blurredRows.size()), width, [&](int first, int end) {
        std::vector<float> mixed(static_cast<size_t>(halfComponents + 8));
        std::vector<float> full(static_cast<size_t>(2 * halfComponents));
        for (int i = first; i < end; ++i) {
            const int y = blurredRows[size_t(i)];
            const HalfRows around = halfRowsAround(y, halfHeight);
            pixel::vectorised<enlargeRow>(blurredPixels + around.upper * halfStride, blurredPixels + around.lower * halfStride,
                       around.fraction, halfWidth, mixed.data(), full.data());
            pixel::vectorised<blendRow>(pixel::words(pixels + y * stride), full.data(), amount[size_t(y)], width);
        }
    });
}

}  // namespace platform::image
