#pragma once

#include <QAudioFormat>

namespace platform {

class PeakMeter;

// Where a metering recorder's sound comes from: the microphone, or a synthetic signal.
class AudioLevelInput {
public:
    virtual ~AudioLevelInput() = default;
    // Starts delivering PCM in `format` to the meter; false when there is no sound source.
    virtual bool start(const QAudioFormat& format, PeakMeter& meter) = 0;
    virtual void stop() = 0;
    // Delivers what has been heard up to now (a no-op for inputs that push by themselves).
    virtual void pump() {}
};

}  // namespace platform
