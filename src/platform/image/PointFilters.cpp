/*
 * Applies a list of colour filters to one image row at a time, in place. The constructor copies
 * the filters and works out the per-column distances a vignette needs; runRow then sends the row
 * through the filters in list order, choosing each loop by the type the variant holds. Each loop
 * stores rounded, clamped bytes, so order matters: what one filter clips, the next cannot bring
 * back. runRow only reads the prepared state and writes only the row it is given, so different
 * rows can be filtered at the same time.
 */
#include "platform/image/PointFilters.h"

#include <algorithm>
#include <cmath>

#include "platform/image/PixelMath.h"

namespace platform::image {

namespace {

using pixel::withColours;

// Each loop below runs over the pixels of one row, in place, without branches, so
// the compiler vectorises it.

MORVIK_PIXEL_LOOP void saturate(uint32_t* row, int pixels, float saturation)
{
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = row[i];
        // The luminance weights add up to 1, so moving each colour away from or towards grey keeps
        // the luminance until a colour clips. A saturation of 0 gives grey and 1 leaves the pixel
        // as it was.
        const float grey = pixel::luminance(p);
        row[i] = withColours(p, grey + saturation * (pixel::red(p) - grey), grey + saturation * (pixel::green(p) - grey),
                             grey + saturation * (pixel::blue(p) - grey));
    }
}

MORVIK_PIXEL_LOOP void contrast(uint32_t* row, int pixels, float contrast)
{
    // Contrast pivots on 127.5: at 2, a level of 100 becomes 72.5 and is stored as 73, while 200
    // becomes 272.5 and clips to 255.
    constexpr float kMid = pixel::kFull / 2;
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = row[i];
        row[i] = withColours(p, (pixel::red(p) - kMid) * contrast + kMid, (pixel::green(p) - kMid) * contrast + kMid,
                             (pixel::blue(p) - kMid) * contrast + kMid);
    }
}

MORVIK_PIXEL_LOOP void grayscale(uint32_t* row, int pixels)
{
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = row[i];
        const float grey = pixel::luminance(p);
        row[i] = withColours(p, grey, grey, grey);
    }
}

MORVIK_PIXEL_LOOP void sepia(uint32_t* row, int pixels, float intensity)
{
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = row[i];
        const float r = pixel::red(p), g = pixel::green(p), b = pixel::blue(p);
        // These sums can pass 255 and are clamped only after the mix with the original: at
        // intensity 1, white comes out as 255, 255, 239.
        const float sr = 0.393f * r + 0.769f * g + 0.189f * b;
        const float sg = 0.349f * r + 0.686f * g + 0.168f * b;
        const float sb = 0.272f * r + 0.534f * g + 0.131f * b;
        row[i] = withColours(p, r + intensity * (sr - r), g + intensity * (sg - g), b + intensity * (sb - b));
    }
}

MORVIK_PIXEL_LOOP void vignette(uint32_t* row, int pixels, const float* columnOffsets, float rowOffset, float start,
                                float end)
{
    // The floor keeps the division defined when end is not above start; the fade is then
    // practically a hard edge at start.
    const float span = std::max(end - start, 1e-6f);
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = row[i];
        const float t = pixel::clampUnit((std::sqrt(columnOffsets[i] + rowOffset) - start) / span);
        const float keep = 1.0f - t * t * (3.0f - 2.0f * t);  // smoothstep, inlined for the vectoriser
        row[i] = withColours(p, pixel::red(p) * keep, pixel::green(p) * keep, pixel::blue(p) * keep);
    }
}

// Squared distance of pixel centre i (of n) from the middle, in unit coordinates.
float centreOffset(int i, int n)
{
    // With n = 4 the offsets are about 0.141, 0.016, 0.016 and 0.141, symmetric because of the
    // added half pixel.
    const float d = (float(i) + 0.5f) / float(n) - 0.5f;
    return d * d;
}

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Spelled out: Clang deduces aggregate template arguments only from version 17.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace

bool isPointFilter(const Filter& filter)
{
    // A filter type added to the variant counts as a point filter unless it is excluded here.
    return !std::holds_alternative<SobelSketch>(filter) && !std::holds_alternative<TiltShift>(filter);
}

PointPass::PointPass(std::span<const Filter> filters, QSize size)
    : m_filters(filters.begin(), filters.end()), m_width(size.width()), m_height(size.height())
{
    const bool vignettes =
        std::any_of(filters.begin(), filters.end(), [](const Filter& f) { return std::holds_alternative<Vignette>(f); });
    if (vignettes) {
        m_columnOffsets.resize(size_t(m_width));
        for (int x = 0; x < m_width; ++x)
            m_columnOffsets[size_t(x)] = centreOffset(x, m_width);
    }
}

void PointPass::runRow(uint8_t* bytes, int y) const
{
    uint32_t* row = pixel::words(bytes);
    for (const Filter& filter : m_filters) {
        // The visitor must accept every alternative of the variant to compile, hence the empty
        // handlers for the two filters that isPointFilter rejects.
        std::visit(Overloaded{
                       [&](const Saturation& f) { pixel::vectorised<saturate>(row, m_width, f.saturation); },
                       [&](const Contrast& f) { pixel::vectorised<contrast>(row, m_width, f.contrast); },
                       [&](const LuminanceGrayscale&) { pixel::vectorised<grayscale>(row, m_width); },
                       [&](const Sepia& f) { pixel::vectorised<sepia>(row, m_width, f.intensity); },
                       [&](const Vignette& f) {
                           pixel::vectorised<vignette>(row, m_width, m_columnOffsets.data(), centreOffset(y, m_height), f.start, f.end);
                       },
                       [](const SobelSketch&) {},
                       [](const TiltShift&) {},
                   },
                   filter);
    }
}

}  // namespace platform::image
