#include "platform/image/JpegReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/image/ExifOrientation.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegDecompressor.h"
#include "platform/image/ParallelBands.h"
#include "platform/image/RestartSegments.h"

namespace platform::image {

namespace {

// The same ceiling Qt's own readers apply, so a forged header cannot ask for
// gigabytes.
constexpr qint64 kMaxDecodedBytes = 256ll * 1024 * 1024;

// Without restart markers a band must still entropy-decode every row above its own,
// which costs about this share of decoding those rows at full size; no more than
// this many bands, of at least this many rows, are worth it.
constexpr double kSkipCost = 0.4;
constexpr int kMaxSkippingBands = 8;
constexpr int kMinRowsPerSkippingBand = 64;

// Each band decodes one step of MCU rows above and below its own, so the chroma
// upsampling at its edges sees the same neighbours as in a whole-image decode. Bands
// of fewer steps than this would spend most of their time on those margins.
constexpr int kMinStepsPerBand = 3;

const uint8_t* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

// The smallest scale n/8 whose longer side reaches minLongSide; 8 when none does.
std::optional<int> chooseScale(JpegDecompressor& decompressor, int minLongSide)
{
    for (int eighths = minLongSide > 0 ? 1 : 8; eighths <= 8; ++eighths) {
        if (!decompressor.setScale(eighths))
            return std::nullopt;
        if (std::max(decompressor.outputWidth(), decompressor.outputHeight()) >= minLongSide)
            return eighths;
    }
    return 8;
}

bool decodeWhole(JpegDecompressor& decompressor, QImage& image)
{
    if (!decompressor.start())
        return false;
    std::vector<uint8_t*> rows(static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        rows[size_t(y)] = image.scanLine(y);
    return decompressor.readRows(rows.data(), image.height());
}

// Fills `image` band by band; false when any band fails or finds damage, so that
// the whole-image decode can report it the usual way. The bands are counted on the
// stored size: most of the time goes to entropy decoding, which does not shrink with
// the scale.
bool decodeInBands(const RestartSegments& layout, qint64 storedPixels, int eighths, QImage& image)
{
    const int steps = layout.mcuRows() / layout.rowStep();
    const int bands = std::min(bandCountFor(storedPixels), steps / kMinStepsPerBand);
    if (bands < 2)
        return false;
    const int rowsPerMcu = layout.mcuHeight() * eighths / 8;  // output rows of one MCU row
    const qsizetype rowBytes = image.bytesPerLine();
    uint8_t* pixels = image.bits();  // once, here: scanLine() from the workers would race
    std::atomic<bool> failed{false};
    parallelFor(bands, [&](int band) {
        const int first = steps * band / bands * layout.rowStep();
        const int end = band + 1 == bands ? layout.mcuRows() : steps * (band + 1) / bands * layout.rowStep();
        const int decodeFirst = std::max(0, first - layout.rowStep());
        const int decodeEnd = std::min(layout.mcuRows(), end + layout.rowStep());
        const QByteArray stream = layout.band(decodeFirst, decodeEnd);

        JpegDecompressor decompressor;
        if (!decompressor.readHeader(bytesOf(stream), size_t(stream.size())) || !decompressor.setScale(eighths) ||
            decompressor.outputWidth() != image.width() || !decompressor.start()) {
            failed = true;
            return;
        }
        // Rows of the margin above go to a scratch row; reading stops at the band's
        // last row, once libjpeg has decoded the margin below for it.
        const int offset = decodeFirst * rowsPerMcu;
        const int keepFrom = first * rowsPerMcu - offset;
        const int keepTo = std::min(end * rowsPerMcu, image.height()) - offset;
        std::vector<uint8_t> scratch(static_cast<size_t>(rowBytes));
        std::vector<uint8_t*> rows(static_cast<size_t>(keepTo));
        for (int y = 0; y < keepTo; ++y)
            rows[size_t(y)] = y < keepFrom ? scratch.data() : pixels + (offset + y) * rowBytes;
        if (!decompressor.readRows(rows.data(), keepTo) || decompressor.damaged())
            failed = true;
    });
    return !failed;
}

// The first output row of each band, for bands that all finish together although
// each skips the rows above it: with skipping at cost c of decoding, band k starting
// at s(k) ends at s(k + 1) = T + (1 - c) s(k), and T is chosen so the last ends at 1.
std::vector<int> skippingBandStarts(int bands, int rows, int rowsPerMcu)
{
    const double share = kSkipCost / (1 - std::pow(1 - kSkipCost, bands));
    std::vector<int> starts{0};
    double start = 0;
    for (int band = 1; band < bands; ++band) {
        start = share + (1 - kSkipCost) * start;
        const int row = int(std::lround(start * rows / rowsPerMcu)) * rowsPerMcu;
        starts.push_back(std::clamp(row, starts.back(), rows));
    }
    starts.push_back(rows);
    return starts;
}

// Bands for files without restart markers: each band runs a decompressor over the
// whole file, skipping to its first row. Whole-size single-scan decodes only: at a
// reduced scale skipping saves almost nothing, and a progressive file would decode
// all its coefficients again in every band.
bool decodeSkippingInBands(const QByteArray& bytes, const jpeg_decompress_struct& info, int eighths, QImage& image)
{
    if (eighths != 8 || info.progressive_mode || info.comps_in_scan != info.num_components)
        return false;
    const int bands = std::min({bandCountFor(qint64(info.image_width) * info.image_height), kMaxSkippingBands,
                                image.height() / kMinRowsPerSkippingBand});
    if (bands < 2)
        return false;
    const int rowsPerMcu = (info.num_components > 1 ? info.max_v_samp_factor : 1) * DCTSIZE;
    const std::vector<int> starts = skippingBandStarts(bands, image.height(), rowsPerMcu);
    const qsizetype rowBytes = image.bytesPerLine();
    uint8_t* pixels = image.bits();  // once, here: scanLine() from the workers would race
    std::atomic<bool> failed{false};
    parallelFor(bands, [&](int band) {
        const int first = starts[size_t(band)];
        const int end = starts[size_t(band) + 1];
        if (first == end)
            return;
        JpegDecompressor decompressor;
        std::vector<uint8_t*> rows(static_cast<size_t>(end - first));
        for (int y = first; y < end; ++y)
            rows[size_t(y - first)] = pixels + y * rowBytes;
        if (!decompressor.readHeader(bytesOf(bytes), size_t(bytes.size())) || !decompressor.setScale(eighths) ||
            !decompressor.start() || !decompressor.skipRows(first) || !decompressor.readRows(rows.data(), end - first) ||
            decompressor.damaged())
            failed = true;
    });
    return !failed;
}

}  // namespace

bool looksLikeJpeg(const QByteArray& bytes)
{
    return bytes.size() >= 3 && bytes.startsWith("\xff\xd8\xff");
}

DecodedJpeg decodeJpeg(const QByteArray& bytes, int minLongSide)
{
    JpegDecompressor decompressor;
    if (!decompressor.readHeader(bytesOf(bytes), size_t(bytes.size())))
        return {QImage(), decompressor.problem()};
    const std::optional<int> eighths = chooseScale(decompressor, minLongSide);
    if (!eighths)
        return {QImage(), decompressor.problem()};
    const int width = decompressor.outputWidth();
    const int height = decompressor.outputHeight();
    if (qint64(width) * height * 4 > kMaxDecodedBytes)
        return {QImage(), QStringLiteral("image too large (%1 x %2)").arg(width).arg(height)};
    QImage image(width, height, kPixelFormat);
    if (image.isNull())
        return {QImage(), QStringLiteral("out of memory for %1 x %2").arg(width).arg(height)};

    const std::optional<RestartSegments> layout =
        RestartSegments::find(bytes, decompressor.info(), decompressor.headerLength());
    const qint64 storedPixels = qint64(decompressor.info().image_width) * decompressor.info().image_height;
    const bool banded = layout ? decodeInBands(*layout, storedPixels, *eighths, image)
                               : decodeSkippingInBands(bytes, decompressor.info(), *eighths, image);
    if (!banded && !decodeWhole(decompressor, image))
        return {QImage(), decompressor.problem()};

    const Orientation orientation = exifOrientation(decompressor.app1());
    return {applyOrientation(image, orientation), decompressor.damaged() ? decompressor.problem() : QString()};
}

}  // namespace platform::image
