#include "platform/image/SobelSketch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/image/ParallelBands.h"
#include "platform/image/PixelMath.h"

namespace platform::image {

namespace {

int stepInPixels(float texel, int side)
{
    return std::max(1, int(std::lround(texel * float(side))));
}

// The row loops are functions of their own taking sizes as plain values: inside a
// lambda the vectoriser cannot tell the captures from the pixels being stored.

// Grey levels (0 to 1) into a row's colours.
MORVIK_PIXEL_LOOP void writeGrey(const float* levels, uint32_t* row, int width)
{
    for (int x = 0; x < width; ++x) {
        const float value = levels[x] * pixel::kFull;
        row[x] = pixel::withColours(row[x], value, value, value);
    }
}

MORVIK_PIXEL_LOOP void luminanceRow(const uint32_t* row, float* out, int width)
{
    for (int x = 0; x < width; ++x)
        out[x] = pixel::luminance(row[x]) / pixel::kFull;
}

// 1 minus the Sobel magnitude, from the padded rows above, at and below a row.
MORVIK_PIXEL_LOOP void sobelRow(const float* top, const float* middle, const float* bottom, int dx, float* out,
                                int width)
{
    for (int x = 0; x < width; ++x) {
        const int l = x, c = x + dx, r = x + 2 * dx;
        const float h = -top[l] - 2 * middle[l] - bottom[l] + top[r] + 2 * middle[r] + bottom[r];
        const float v = -bottom[l] - 2 * bottom[c] - bottom[r] + top[l] + 2 * top[c] + top[r];
        out[x] = 1.0f - std::sqrt(h * h + v * v);
    }
}

// The luminance (0 to 1) with `dx` columns and `dy` rows of edge pixels repeated on
// every side, so the Sobel loop needs no tests at the borders.
class PaddedLuminance {
public:
    PaddedLuminance(const QImage& image, int dx, int dy)
        : m_stride(image.width() + 2 * dx), m_plane(size_t(m_stride) * size_t(image.height() + 2 * dy))
    {
        const int width = image.width();
        const int height = image.height();
        forEachRowBand(height + 2 * dy, m_stride, [&](int first, int end) {
            for (int row = first; row < end; ++row) {
                const uint8_t* source = image.constScanLine(std::clamp(row - dy, 0, height - 1));
                float* line = m_plane.data() + size_t(row) * size_t(m_stride);
                pixel::vectorised<luminanceRow>(pixel::words(source), line + dx, width);
                std::fill(line, line + dx, line[dx]);
                std::fill(line + dx + width, line + m_stride, line[dx + width - 1]);
            }
        });
    }

    const float* row(int paddedRow) const { return m_plane.data() + size_t(paddedRow) * size_t(m_stride); }

private:
    int m_stride;
    std::vector<float> m_plane;
};

}  // namespace

void sobelSketch(QImage& image, const SobelSketch& settings)
{
    const int width = image.width();
    const int dx = stepInPixels(settings.texelWidth, width);
    const int dy = stepInPixels(settings.texelHeight, image.height());
    const PaddedLuminance luminance(image, dx, dy);
    uint8_t* pixels = image.bits();  // detaches here, on the calling thread
    const qsizetype stride = image.bytesPerLine();
    forEachRowBand(image.height(), width, [&](int first, int end) {
        std::vector<float> strength(static_cast<size_t>(width));
        for (int y = first; y < end; ++y) {
            // Padded row y + dy is image row y; columns likewise shift by dx.
            const float* top = luminance.row(y);
            const float* middle = luminance.row(y + dy);
            const float* bottom = luminance.row(y + 2 * dy);
            pixel::vectorised<sobelRow>(top, middle, bottom, dx, strength.data(), width);
            pixel::vectorised<writeGrey>(strength.data(), pixel::words(pixels + y * stride), width);
        }
    });
}

}  // namespace platform::image
