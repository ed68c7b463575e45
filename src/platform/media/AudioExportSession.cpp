/*
 * Converts a sound file to AAC by pulling blocks of float frames from a reader and pushing them
 * into a track writer until the reader returns 0. The source is opened first, since its rate and
 * channel count set up both the reader's client format and the encoder.
 */
#include "platform/media/AudioExportSession.h"

#include "platform/media/AacTrackWriter.h"
#include "platform/media/AudioFileReader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

constexpr int kBlockFrames = 4096;

}  // namespace

bool AudioExportSession::write(const QString& path)
{
    AudioFileReader reader;
    if (reader.open(m_sourcePath) < 0)
        return fail(reader.errorText());
    const int rate = int(std::lround(reader.fileSampleRate()));
    // A mono file stays at 1 channel and 6 channels become 2; a count of 0 would become 1.
    const int channels = std::clamp(reader.fileChannels(), 1, 2);
    if (reader.setClientFormat(rate, channels) < 0)
        return fail(reader.errorText());

    ffmpeg::Output output;
    int error = output.open(path, "ipod");
    if (error < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, ffmpeg::errorText(error)));
    AacTrackWriter track;
    // The track has to be added before the header is written.
    if (!track.open(output.context(), rate, channels))
        return fail(track.errorText());
    if ((error = output.writeHeader(true)) < 0)
        return fail(QStringLiteral("cannot write %1: %2").arg(path, ffmpeg::errorText(error)));

    std::vector<float> block(size_t(kBlockFrames) * size_t(channels));
    for (;;) {
        if (isCancelled())
            return false;
        const qint64 read = reader.read(block.data(), kBlockFrames);
        if (read < 0)
            return fail(reader.errorText());
        if (read == 0)
            break;
        if (!track.write(block.data(), int(read)))
            return fail(track.errorText());
    }
    // Encodes the part-filled last frame, so it has to come before the trailer.
    if (!track.finish())
        return fail(track.errorText());
    if ((error = output.writeTrailer()) < 0)
        return fail(QStringLiteral("cannot complete %1: %2").arg(path, ffmpeg::errorText(error)));
    return true;
}

}  // namespace platform
