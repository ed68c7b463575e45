/*
 * Paints one wide artificial landscape from layered random noise, then cuts 1920 x 1080 windows
 * out of it, each 2 pixels further right, to imitate the frames of a slow pan. The windows are
 * either written as numbered JPEG files or returned as pictures in memory. Fixed seeds make the
 * same count give the same landscape on each run of one build.
 */
#include "SyntheticFrames.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/camera/StillImageOutput.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/ParallelBands.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPanPixels = 2;  // per frame

// Smooth random values on a grid of `cell` pixels, interpolated with smoothstep.
class ValueNoise {
public:
    // The two extra columns and rows let at() read the neighbour to the right and below at the
    // last pixel. With width 1920 and cell 256 there are 7 + 2 = 9 columns, and x = 1919 reads
    // columns 7 and 8.
    ValueNoise(int cell, int width, int height, unsigned seed)
        : m_cell(cell), m_columns(width / cell + 2), m_grid(size_t(m_columns) * size_t(height / cell + 2))
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (float& v : m_grid)
            v = unit(random);
    }

    float at(int x, int y) const
    {
        // Coordinates must lie within the width and height given to the constructor, as nothing
        // checks the grid index.
        const int gx = x / m_cell, gy = y / m_cell;
        const float tx = smooth(float(x % m_cell) / float(m_cell));
        const float ty = smooth(float(y % m_cell) / float(m_cell));
        const float a = cell(gx, gy), b = cell(gx + 1, gy), c = cell(gx, gy + 1), d = cell(gx + 1, gy + 1);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }

private:
    // The slope is zero at 0 and 1, so neighbouring cells join without a visible crease.
    static float smooth(float t) { return t * t * (3 - 2 * t); }
    float cell(int gx, int gy) const { return m_grid[size_t(gy) * size_t(m_columns) + size_t(gx)]; }

    int m_cell;
    int m_columns;
    std::vector<float> m_grid;
};

// Octaves of value noise from cells of `largest` pixels down to 4, halving amplitude.
class Fractal {
public:
    Fractal(int largest, int width, int height, unsigned seed)
    {
        // Each octave takes the next seed, otherwise octaves would draw the same random sequence.
        for (int cell = largest; cell >= 4; cell /= 2)
            m_octaves.emplace_back(cell, width, height, seed++);
    }

    float at(int x, int y) const
    {
        float sum = 0, amplitude = 0.5f, total = 0;
        for (const ValueNoise& octave : m_octaves) {
            sum += amplitude * octave.at(x, y);
            total += amplitude;
            amplitude *= 0.55f;
        }
        // Dividing by the summed weights keeps the result between 0 and 1 however many octaves
        // there are.
        return sum / total;
    }

private:
    std::vector<ValueNoise> m_octaves;
};

uint8_t byte(float v)
{
    // Bright cloud plus grain can pass 255, and converting an out-of-range float to uint8_t is
    // undefined, so the clamp comes first.
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// The whole landscape, wide enough for the pan of every frame.
QImage paintLandscape(int width, int height)
{
    const Fractal clouds(256, width, height, 11);
    const Fractal ground(128, width, height, 23);
    const Fractal ridge(512, width, 1, 37);
    const ValueNoise grain(1, width, height, 41);
    QImage landscape(width, height, platform::image::kPixelFormat);
    // Taken once before the bands start; each band then writes only its own rows and just reads
    // the noise.
    uint8_t* pixels = landscape.bits();
    const qsizetype stride = landscape.bytesPerLine();
    platform::image::forEachRowBand(height, width, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint8_t* row = pixels + y * stride;
            for (int x = 0; x < width; ++x) {
                // Ridge noise from 0 to 1 puts the horizon between 45% and 70% of the height, rows
                // 486 to 756 of 1080, so neither division below can meet a zero.
                const float horizon = float(height) * (0.45f + 0.25f * ridge.at(x, 0));
                const float noise = (grain.at(x, y) - 0.5f) * 18.0f;
                float r, g, b;
                if (float(y) < horizon) {
                    const float sky = float(y) / horizon;
                    // Noise up to 0.45 leaves clear sky; 0.65 gives 0.44, which adds about 70 to
                    // red.
                    const float cloud = std::max(0.0f, clouds.at(x, y) - 0.45f) * 2.2f;
                    r = 70 + 90 * sky + 160 * cloud;
                    g = 120 + 80 * sky + 140 * cloud;
                    b = 200 + 40 * sky + 100 * cloud;
                } else {
                    const float depth = (float(y) - horizon) / (float(height) - horizon);
                    const float grass = ground.at(x, y);
                    r = 40 + 90 * grass + 40 * depth;
                    g = 70 + 120 * grass - 20 * depth;
                    b = 20 + 50 * grass;
                }
                uint8_t* p = row + 4 * x;
                p[0] = byte(r + noise);
                p[1] = byte(g + noise);
                p[2] = byte(b + noise);
                p[3] = 255;
            }
        }
    });
    return landscape;
}

}  // namespace

QStringList writeSyntheticFrames(const QString& folder, int count, FrameWriter writer)
{
    // The last window starts at 2 * (count - 1), so it stays inside: 200 frames need 2320 pixels
    // and end at 2318.
    const QImage landscape = paintLandscape(kWidth + kPanPixels * count, kHeight);
    QStringList paths;
    // Names start at 1, as the ffmpeg arguments of the benchmark expect.
    for (int i = 1; i <= count; ++i)
        paths << QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(i));
    std::atomic<bool> written{true};
    platform::image::parallelFor(count, [&](int i) {
        const QImage frame = landscape.copy(kPanPixels * i, 0, kWidth, kHeight);
        if (writer == FrameWriter::elsewhere) {
            // Qt's own writer: a baseline file without restart markers.
            written = frame.save(paths[i], "JPEG", platform::camera::StillImageOutput::jpegQuality) && written;
            return;
        }
        QFile file(paths[i]);
        const QByteArray jpeg = platform::camera::StillImageOutput::encodeStill(frame);
        if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) < 0)
            written = false;
    });
    return written ? paths : QStringList();
}

std::vector<QImage> syntheticPictures(int count)
{
    const QImage landscape = paintLandscape(kWidth + kPanPixels * count, kHeight);
    std::vector<QImage> pictures;
    // TurboStillEncoder reads the bytes as B, G, R, X, hence the conversion to Format_RGB32.
    for (int i = 0; i < count; ++i)
        pictures.push_back(landscape.copy(kPanPixels * i, 0, kWidth, kHeight).convertToFormat(QImage::Format_RGB32));
    return pictures;
}
