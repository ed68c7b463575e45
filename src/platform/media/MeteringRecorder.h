#pragma once

#include "platform/media/PeakMeter.h"

#include <functional>
#include <memory>

namespace platform {

class AudioLevelInput;

// Listens to the sound input and keeps only its levels; nothing is recorded or
// stored. Used like a recorder with metering: prepare, enable metering, record, then
// update the meters and read the peak power of a channel on every tick. Main thread.
class MeteringRecorder {
public:
    struct Settings {
        int sampleRate = 44100;
        int channels = 1;
    };
    using InputFactory = std::function<std::unique_ptr<AudioLevelInput>()>;

    // A recorder on the current input (the microphone unless a test installed another).
    static std::unique_ptr<MeteringRecorder> create(const Settings& settings);
    // Replaces where new recorders take their sound from; an empty factory restores the microphone.
    static void setInputFactory(InputFactory factory);

    MeteringRecorder(std::unique_ptr<AudioLevelInput> input, const Settings& settings);
    ~MeteringRecorder();
    MeteringRecorder(const MeteringRecorder&) = delete;
    MeteringRecorder& operator=(const MeteringRecorder&) = delete;

    bool prepareToRecord();
    void setMeteringEnabled(bool enabled);
    // Starts listening; false when the input has no sound source.
    bool record();
    void stop();
    bool isRecording() const { return m_recording; }

    // Takes the peaks heard since the previous update.
    void updateMeters();
    // Peak power of the last update in dB relative to full scale (0 at full scale,
    // -160 for silence or while metering is off).
    double peakPowerForChannel(int channel) const;

private:
    std::unique_ptr<AudioLevelInput> m_input;
    Settings m_settings;
    PeakMeter m_meter;
    std::array<double, PeakMeter::maxChannels> m_peaks{};
    bool m_metering = false;
    bool m_recording = false;
};

}  // namespace platform
