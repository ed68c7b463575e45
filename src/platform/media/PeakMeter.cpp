/*
 * Reduces blocks of interleaved PCM to one peak per channel on a 0 to 1 scale, whatever the sample
 * format. Each block is scanned into a local array and then merged under a mutex into the peaks
 * held since they were last taken. Taking a peak resets it, so two readers of one channel would
 * split its peaks between them.
 */
#include "platform/media/PeakMeter.h"

#include <QMutexLocker>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {
namespace {

constexpr double silenceDecibels = -160.0;

template <typename Sample>
void collectPeaks(const char* data, qint64 frames, int channels, double (*toAmplitude)(Sample),
                  std::array<double, PeakMeter::maxChannels>& peaks)
{
    // Channels beyond the limit are not metered, but the stride below still counts them.
    const int metered = std::min(channels, PeakMeter::maxChannels);
    for (qint64 frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < metered; ++channel) {
            Sample sample;
            // Copied because the bytes may not be aligned for the sample type. In 16-bit stereo,
            // frame 3, channel 1 starts at byte (3 * 2 + 1) * 2 = 14.
            std::memcpy(&sample, data + (frame * channels + channel) * qint64(sizeof(Sample)), sizeof(Sample));
            peaks[size_t(channel)] = std::max(peaks[size_t(channel)], toAmplitude(sample));
        }
    }
}

// Unsigned samples rest at 128, so 0 gives 1.0 and 255 gives about 0.992.
double uint8Amplitude(quint8 s) { return std::abs(int(s) - 128) / 128.0; }
// Widening before abs keeps -32768 from overflowing; it gives exactly 1.0.
double int16Amplitude(qint16 s) { return std::abs(int(s)) / 32768.0; }
double int32Amplitude(qint32 s) { return std::abs(double(s)) / 2147483648.0; }
double floatAmplitude(float s) { return std::min(1.0, double(std::abs(s))); }

}  // namespace

void PeakMeter::addPcm(const char* data, qint64 bytes, const QAudioFormat& format)
{
    const int channels = format.channelCount();
    const int bytesPerFrame = format.bytesPerFrame();
    if (channels <= 0 || bytesPerFrame <= 0)
        return;
    // A partial frame at the end is ignored: 10 bytes of 16-bit stereo make 2 frames.
    const qint64 frames = bytes / bytesPerFrame;
    std::array<double, maxChannels> peaks{};
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        collectPeaks<quint8>(data, frames, channels, uint8Amplitude, peaks);
        break;
    case QAudioFormat::Int16:
        collectPeaks<qint16>(data, frames, channels, int16Amplitude, peaks);
        break;
    case QAudioFormat::Int32:
        collectPeaks<qint32>(data, frames, channels, int32Amplitude, peaks);
        break;
    case QAudioFormat::Float:
        collectPeaks<float>(data, frames, channels, floatAmplitude, peaks);
        break;
    default:
        return;
    }
    // The scan is already done, so the lock covers only this short merge. Channels the block lacks
    // hold 0 and leave their stored peak unchanged.
    QMutexLocker lock(&m_mutex);
    for (size_t channel = 0; channel < peaks.size(); ++channel)
        m_peaks[channel] = std::max(m_peaks[channel], peaks[channel]);
}

double PeakMeter::takePeak(int channel)
{
    if (channel < 0 || channel >= maxChannels)
        return 0.0;
    QMutexLocker lock(&m_mutex);
    const double peak = m_peaks[size_t(channel)];
    m_peaks[size_t(channel)] = 0.0;
    return peak;
}

double amplitudeToDecibels(double amplitude)
{
    // The logarithm has no finite value at 0. Above it, 0.5 gives about -6.02 dB, while 1e-9 would
    // give -180 and is raised to the floor.
    if (amplitude <= 0.0)
        return silenceDecibels;
    return std::max(silenceDecibels, 20.0 * std::log10(amplitude));
}

}  // namespace platform
