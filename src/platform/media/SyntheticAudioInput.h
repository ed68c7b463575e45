#pragma once

#include "platform/media/AudioLevelInput.h"

#include <QList>

namespace platform {

// A sound source that plays a programme of tones in the clock's time, as real PCM, so
// that tests (and machines without a microphone) drive the same metering path.
class SyntheticAudioInput final : public AudioLevelInput {
public:
    struct Segment {
        double seconds;    // how long it lasts; the last segment lasts for ever
        double amplitude;  // peak of a 440 Hz sine, 0 (silence) to 1 (full scale)
    };

    explicit SyntheticAudioInput(QList<Segment> programme);

    bool start(const QAudioFormat& format, PeakMeter& meter) override;
    void stop() override;
    void pump() override;

private:
    double amplitudeAt(double seconds) const;

    QList<Segment> m_programme;
    QAudioFormat m_format;
    PeakMeter* m_meter = nullptr;
    double m_startTime = 0.0;
    qint64 m_framesDelivered = 0;
};

}  // namespace platform
