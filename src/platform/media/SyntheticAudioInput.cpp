/*
 * Generates a 440 Hz sine as 16-bit PCM and feeds it to a peak meter. start notes the clock's time
 * and the meter; pump turns the time since then into a number of frames due and delivers those not
 * yet sent, so the sound keeps to the clock however unevenly pump is called. After stop, pump does
 * nothing until the next start.
 */
#include "platform/media/SyntheticAudioInput.h"

#include "platform/dispatch/Clock.h"
#include "platform/media/PeakMeter.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

SyntheticAudioInput::SyntheticAudioInput(QList<Segment> programme) : m_programme(std::move(programme)) {}

bool SyntheticAudioInput::start(const QAudioFormat& format, PeakMeter& meter)
{
    m_format = format;
    // Overrides the caller's sample format, because pump writes qint16 values and passes this
    // format on with them.
    m_format.setSampleFormat(QAudioFormat::Int16);
    m_meter = &meter;
    m_startTime = Clock::current().now();
    m_framesDelivered = 0;
    return true;
}

void SyntheticAudioInput::stop()
{
    m_meter = nullptr;
}

void SyntheticAudioInput::pump()
{
    if (!m_meter)
        return;
    const int rate = m_format.sampleRate();
    const int channels = m_format.channelCount();
    // Counted from the start, so rounding does not add up: at 44100 Hz, 0.5 s makes 22050 frames
    // due, and with 20000 delivered this call makes 2050.
    const qint64 framesDue = qint64((Clock::current().now() - m_startTime) * rate);
    if (framesDue <= m_framesDelivered)
        return;
    QByteArray pcm(qsizetype((framesDue - m_framesDelivered) * channels) * qsizetype(sizeof(qint16)), Qt::Uninitialized);
    auto* samples = reinterpret_cast<qint16*>(pcm.data());
    for (qint64 frame = m_framesDelivered; frame < framesDue; ++frame) {
        // Time comes from the absolute frame number, which keeps the sine's phase unbroken between
        // calls.
        const double t = double(frame) / rate;
        const double value = amplitudeAt(t) * std::sin(2.0 * std::numbers::pi * 440.0 * t);
        // The upper bound is one step below 1, since 1.0 * 32768 would not fit a qint16; -1.0
        // gives -32768, which does.
        const auto sample = qint16(std::lround(std::clamp(value, -1.0, 32767.0 / 32768.0) * 32768.0));
        for (int channel = 0; channel < channels; ++channel)
            *samples++ = sample;
    }
    m_framesDelivered = framesDue;
    m_meter->addPcm(pcm.constData(), pcm.size(), m_format);
}

double SyntheticAudioInput::amplitudeAt(double seconds) const
{
    // For segments of 1 s and 2 s the ends are 1 and 3, so exactly 1.0 s already belongs to the
    // second. Past the last end its amplitude goes on; an empty programme is silent.
    double end = 0.0;
    for (const Segment& segment : m_programme) {
        end += segment.seconds;
        if (seconds < end)
            return segment.amplitude;
    }
    return m_programme.isEmpty() ? 0.0 : m_programme.last().amplitude;
}

}  // namespace platform
