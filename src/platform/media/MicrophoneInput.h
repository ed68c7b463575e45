#pragma once

#include "platform/media/AudioLevelInput.h"

#include <memory>

class QAudioSource;
class QIODevice;

namespace platform {

// The default audio input device, read through QAudioSource.
class MicrophoneInput final : public AudioLevelInput {
public:
    MicrophoneInput();
    ~MicrophoneInput() override;

    bool start(const QAudioFormat& format, PeakMeter& meter) override;
    void stop() override;

private:
    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<QIODevice> m_sink;
};

}  // namespace platform
