/*
 * Reads images from files, fits them onto a canvas of a given size and applies numbered filter
 * effects. Effect 1 leaves the image unchanged and 2 to 6 each select a filter chain.
 * getFilterByIndex turns any other number into 1, while filterCPUImage logs it and returns a null
 * image.
 */
#include "util/MorvikImageUtils.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/image/Filters.h"
#include "platform/image/ImageFile.h"
#include "platform/image/ImageFormat.h"

namespace {

namespace image = platform::image;

constexpr int kNoEffect = 1;
constexpr int kLastEffect = 6;

// The chains of effects 2 to 6: "Vivid Colours", "Monochrome", "Old Film",
// "Sketch Toon" and "Tilt-Shift".
const std::vector<image::Filter>& chainOf(int effect)
{
    static const std::vector<image::Filter> chains[] = {
        {image::Saturation{2.0f}, image::Contrast{1.2f}},
        {image::LuminanceGrayscale{}, image::Contrast{1.25f}},
        {image::Sepia{0.65f}, image::Contrast{1.35f}, image::Vignette{0.2f, 0.9f}},
        {image::SobelSketch{0.0025f, 0.0025f}},
        {image::TiltShift{2.0f, 0.25f, 0.75f, 0.25f}, image::Saturation{2.0f}},
    };
    // The caller checks the range first: effect 2 maps to index 0 and 6 to index 4; anything else
    // would read outside the array.
    return chains[effect - 2];
}

}  // namespace

QImage MorvikImageUtils::resizeCGImageToSize(const QString& path, float maxSize)
{
    // Also false for NaN.
    if (!(maxSize >= 1.0f)) {
        platform::log(QStringLiteral("No thumbnail of %1 at a size of %2 pixels").arg(path).arg(double(maxSize)));
        return {};
    }
    // The cap of 2^30 keeps the conversion within int, even for infinity. Fractions are dropped,
    // so 99.9 asks for 99.
    return image::readImageFile(path, int(std::min(maxSize, float(1 << 30))));
}

QImage MorvikImageUtils::createCGImage(const QString& path)
{
    return image::readImageFile(path);
}

QImage MorvikImageUtils::scaleImage(const QImage& source, QSize size)
{
    if (source.isNull() || size.isEmpty())
        return {};
    const double w = size.width();
    const double h = size.height();
    // The larger ratio makes the whole image fit: 400x200 into 100x100 gives f = 4, a drawn size
    // of 100x50 and y = 25. Below 1, f enlarges the source.
    const double f = std::max(source.width() / w, source.height() / h);
    const double drawnWidth = source.width() / f;
    const double drawnHeight = source.height() / f;
    double x = 0;
    double y = 0;
    if (w >= h)
        y = std::max(0.0, (h - drawnHeight) / 2);
    else
        x = std::max(0.0, (w - drawnWidth) / 2);

    // Scaled on its own first: Qt's smooth scaling averages the source area of each
    // pixel when shrinking, where a painter would only interpolate.
    const QSize drawnSize(std::max(1, int(std::lround(drawnWidth))), std::max(1, int(std::lround(drawnHeight))));
    const QImage drawn = source.size() == drawnSize
                             ? source
                             : source.scaled(drawnSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(size, image::kPixelFormat);
    if (canvas.isNull())
        return {};
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Source mode copies the pixels with their alpha instead of blending them into the canvas.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(int(std::lround(x)), int(std::lround(y))), drawn);
    painter.end();
    return canvas;
}

QImage MorvikImageUtils::filterCPUImage(QImage& source, int effect, bool releaseSource)
{
    // Returns ahead of the release step, so the caller keeps its image here even when
    // releaseSource is set.
    if (effect == kNoEffect)
        return source;
    // QImage shares its pixels between copies; emptying the caller's image can leave input as
    // their only holder. This precedes the range check, so an unknown effect still empties a
    // released source.
    QImage input = releaseSource ? std::exchange(source, QImage()) : source;
    if (effect < kNoEffect || effect > kLastEffect) {
        platform::log(QStringLiteral("No filter chain for effect %1").arg(effect));
        return {};
    }
    return image::applyFilters(std::move(input), chainOf(effect));
}

int MorvikImageUtils::getFilterByIndex(int index)
{
    return index >= kNoEffect && index <= kLastEffect ? index : kNoEffect;
}
