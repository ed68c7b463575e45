#pragma once

#include <QAudioFormat>
#include <QMutex>
#include <array>

namespace platform {

// The loudest sample seen per channel since the last take, as a linear amplitude
// (1.0 = full scale). Fed from the audio thread, read from the main thread.
class PeakMeter {
public:
    static constexpr int maxChannels = 8;

    void addPcm(const char* data, qint64 bytes, const QAudioFormat& format);
    // The peak of `channel` since the previous take, then starts over.
    double takePeak(int channel);

private:
    QMutex m_mutex;
    std::array<double, maxChannels> m_peaks{};
};

// Linear amplitude to decibels relative to full scale; silence is -160 dB.
double amplitudeToDecibels(double amplitude);

}  // namespace platform
