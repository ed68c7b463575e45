#include "StillEncoding.h"

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <turbojpeg.h>

#include "platform/camera/StillImageOutput.h"

namespace {

using platform::camera::StillImageOutput;

double bestOf(int rounds, const std::function<bool()>& job)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!job())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};

bool turboEncode(void* compressor, const QImage& picture)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_RGB32 is B, G, R, X in memory here");
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(compressor, picture.constBits(), picture.width(), int(picture.bytesPerLine()),
                                   picture.height(), TJPF_BGRX, &output, &size, TJSAMP_420,
                                   StillImageOutput::jpegQuality, TJFLAG_FASTDCT);
    tjFree(output);
    return failed == 0 && size > 0;
}

}  // namespace

EncodeTimes timeStillEncoding(const std::vector<QImage>& pictures, int rounds)
{
    const double ours = bestOf(rounds, [&] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [](const QImage& picture) { return !StillImageOutput::encodeStill(picture).isEmpty(); });
    });
    const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
    const double turbo = !compressor ? -1 : bestOf(rounds, [&] {
        return std::all_of(pictures.begin(), pictures.end(),
                           [&](const QImage& picture) { return turboEncode(compressor.get(), picture); });
    });
    return {ours, turbo};
}
