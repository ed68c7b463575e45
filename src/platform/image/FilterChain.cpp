/*
 * Runs a filter chain over one image, in place. Neighbouring point filters are gathered into one
 * PointPass, which runs row by row in bands, while a filter of the other kind runs alone over the
 * whole image. Order is kept, so a filter sees the finished output of those before it.
 */
#include <variant>

#include "platform/image/Filters.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ParallelBands.h"
#include "platform/image/PointFilters.h"
#include "platform/image/SobelSketch.h"
#include "platform/image/TiltShift.h"

namespace platform::image {

namespace {

void runPointPass(QImage& image, std::span<const Filter> filters)
{
    const PointPass pass(filters, image.size());
    // Taken once before the bands start, so the workers share a plain pointer and do not call
    // bits() themselves.
    uint8_t* pixels = image.bits();
    const qsizetype stride = image.bytesPerLine();
    forEachRowBand(image.height(), image.width(), [&](int first, int end) {
        for (int y = first; y < end; ++y)
            pass.runRow(pixels + y * stride, y);
    });
}

void runNeighbourhoodFilter(QImage& image, const Filter& filter)
{
    if (const auto* sketch = std::get_if<SobelSketch>(&filter))
        sobelSketch(image, *sketch);
    else if (const auto* tilt = std::get_if<TiltShift>(&filter))
        tiltShift(image, *tilt);
}

}  // namespace

QImage applyFilters(QImage image, std::span<const Filter> chain)
{
    if (image.isNull())
        return {};
    if (image.format() != kPixelFormat)
        image = image.convertToFormat(kPixelFormat);
    // Every filter works in place; an image shared with someone else is copied once
    // here, by the first write access.
    image.bits();
    size_t next = 0;
    while (next < chain.size()) {
        if (!isPointFilter(chain[next])) {
            runNeighbourhoodFilter(image, chain[next]);
            ++next;
            continue;
        }
        // Two point filters, a TiltShift and another point filter give subspans (0, 2) and (3, 1),
        // with the tilt run between them.
        size_t end = next;
        while (end < chain.size() && isPointFilter(chain[end]))
            ++end;
        runPointPass(image, chain.subspan(next, end - next));
        next = end;
    }
    return image;
}

}  // namespace platform::image
