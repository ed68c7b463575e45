/*
 * Connects the default audio input to a peak meter. The audio source pushes PCM into a write-only
 * device, which passes the bytes to the meter and stores none of them. start() builds the sink and
 * then the source that writes to it, and stop() takes them down in reverse.
 */
#include "platform/media/MicrophoneInput.h"

#include "platform/core/Log.h"
#include "platform/media/PeakMeter.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

namespace platform {
namespace {

// Takes the PCM the audio source writes and keeps only its peaks.
class MeterSink final : public QIODevice {
public:
    MeterSink(PeakMeter& meter, QAudioFormat format) : m_meter(meter), m_format(format) {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 bytes) override
    {
        // The whole block is reported as consumed, so the source has no remainder to offer again.
        m_meter.addPcm(data, bytes, m_format);
        return bytes;
    }

private:
    // Held by reference, so the caller's meter must outlive the running input.
    PeakMeter& m_meter;
    QAudioFormat m_format;
};

}  // namespace

MicrophoneInput::MicrophoneInput() = default;

MicrophoneInput::~MicrophoneInput()
{
    stop();
}

bool MicrophoneInput::start(const QAudioFormat& wanted, PeakMeter& meter)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        log(QStringLiteral("No audio input device"));
        return false;
    }
    // A device that cannot deliver the wanted format runs in its own. The sink is given the format
    // actually used, since the meter needs it to interpret the bytes.
    const QAudioFormat format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
    m_sink = std::make_unique<MeterSink>(meter, format);
    m_sink->open(QIODevice::WriteOnly);
    m_source = std::make_unique<QAudioSource>(device, format);
    m_source->start(m_sink.get());
    if (m_source->error() != QAudio::NoError) {
        log(QStringLiteral("Audio input not started: %1").arg(device.description()));
        stop();
        return false;
    }
    return true;
}

void MicrophoneInput::stop()
{
    if (m_source)
        m_source->stop();
    // The source holds a plain pointer to the sink, so it has to go first.
    m_source.reset();
    m_sink.reset();
}

}  // namespace platform
