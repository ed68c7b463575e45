/*
 * Turns a live sound input into per-channel peak levels. record() gives the input a reference to
 * the meter, updateMeters() moves the meter's peaks into m_peaks, and peakPowerForChannel()
 * converts the stored value to decibels. Reading a level therefore does not consume it; the next
 * update replaces it.
 */
#include "platform/media/MeteringRecorder.h"

#include "platform/media/AudioLevelInput.h"
#include "platform/media/MicrophoneInput.h"

#include <QAudioFormat>

namespace platform {
namespace {

MeteringRecorder::InputFactory& inputFactory()
{
    // A function-local static is built on first use, so a factory can be installed during static
    // initialisation too.
    static MeteringRecorder::InputFactory factory;
    return factory;
}

}  // namespace

std::unique_ptr<MeteringRecorder> MeteringRecorder::create(const Settings& settings)
{
    std::unique_ptr<AudioLevelInput> input =
        inputFactory() ? inputFactory()() : std::make_unique<MicrophoneInput>();
    // An installed factory may return null, and callers of create() must then handle a null
    // recorder.
    if (!input)
        return nullptr;
    return std::make_unique<MeteringRecorder>(std::move(input), settings);
}

void MeteringRecorder::setInputFactory(InputFactory factory)
{
    inputFactory() = std::move(factory);
}

MeteringRecorder::MeteringRecorder(std::unique_ptr<AudioLevelInput> input, const Settings& settings)
    : m_input(std::move(input)), m_settings(settings)
{
}

MeteringRecorder::~MeteringRecorder()
{
    // m_meter is declared after m_input and so is destroyed before it. Stopping here ends the
    // input's use of the meter while it still exists.
    stop();
}

bool MeteringRecorder::prepareToRecord()
{
    return m_input != nullptr;
}

void MeteringRecorder::setMeteringEnabled(bool enabled)
{
    m_metering = enabled;
    if (!enabled)
        m_peaks.fill(0.0);
}

bool MeteringRecorder::record()
{
    if (m_recording)
        return true;
    QAudioFormat format;
    format.setSampleRate(m_settings.sampleRate);
    format.setChannelCount(m_settings.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    m_recording = m_input->start(format, m_meter);
    return m_recording;
}

void MeteringRecorder::stop()
{
    if (!m_recording)
        return;
    m_input->stop();
    m_recording = false;
}

void MeteringRecorder::updateMeters()
{
    if (!m_recording || !m_metering)
        return;
    // The input is pumped before the peaks are taken, so that sound it delivers in this call
    // counts in the present update.
    m_input->pump();
    for (int channel = 0; channel < PeakMeter::maxChannels; ++channel)
        m_peaks[size_t(channel)] = m_meter.takePeak(channel);
}

double MeteringRecorder::peakPowerForChannel(int channel) const
{
    // A channel out of range reads as silence instead of indexing past the array.
    if (!m_metering || channel < 0 || channel >= PeakMeter::maxChannels)
        return amplitudeToDecibels(0.0);
    return amplitudeToDecibels(m_peaks[size_t(channel)]);
}

}  // namespace platform
