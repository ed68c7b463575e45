/*
 * Meters the sound input on a repeating timer and reports a clap when the smoothed peak is high
 * enough. Each tick passes the recorder's peak in decibels to tick, and the callback runs when
 * that returns true. All methods share one static state, so begin first ends any earlier
 * listening. stop releases the timer and recorder but keeps the smoothed level and tick count,
 * which the next listening continues from.
 */
#include "capture/MorvikClapTrigger.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/dispatch/Timer.h"
#include "platform/media/MeteringRecorder.h"

namespace {

struct Listening {
    std::unique_ptr<platform::MeteringRecorder> recorder;
    QPointer<platform::Timer> timer;
    double smoothed = 0.0;
    qint32 ticks = 0;
};

Listening& listening()
{
    static Listening state;
    return state;
}

}  // namespace

bool MorvikClapTrigger::begin(QObject* owner, std::function<void()> detected)
{
    stop();
    Listening& state = listening();
    platform::MeteringRecorder::Settings settings;
    settings.sampleRate = sampleRate;
    settings.channels = 1;
    state.recorder = platform::MeteringRecorder::create(settings);
    if (!state.recorder)
        return false;
    state.recorder->prepareToRecord();
    state.recorder->setMeteringEnabled(true);
    // An input that does not start (no microphone) is no recorder: no timer, no hint.
    if (!state.recorder->record()) {
        platform::log(QStringLiteral("The clap trigger hears nothing: the sound input did not start"));
        state.recorder.reset();
        return false;
    }
    state.timer = platform::Timer::scheduled(tickInterval, true, owner, [detected = std::move(detected)] {
        if (levelTimerCallback() && detected)
            detected();
    });
    return true;
}

void MorvikClapTrigger::stop()
{
    Listening& state = listening();
    if (state.timer) {
        state.timer->invalidate();
        // Deleted later, because the detection callback may call stop while this timer is still
        // running its handler.
        state.timer->deleteLater();
        state.timer = nullptr;
    }
    if (state.recorder) {
        state.recorder->stop();
        state.recorder.reset();
    }
}

bool MorvikClapTrigger::isListening()
{
    return listening().timer != nullptr;
}

bool MorvikClapTrigger::levelTimerCallback()
{
    Listening& state = listening();
    if (!state.recorder)
        return false;
    state.recorder->updateMeters();
    return tick(state.recorder->peakPowerForChannel(0));
}

bool MorvikClapTrigger::tick(double peakDecibels)
{
    Listening& state = listening();
    const double level = std::pow(10.0, 0.05 * peakDecibels);
    // From 0, a steady 0 dB input (level 1.0) passes 0.82 on the 34th tick, about one second.
    state.smoothed = smoothing * level + (1.0 - smoothing) * state.smoothed;
    ++state.ticks;
    // Fires on the 101st tick at the earliest, about 3 s; only the count restarts, so a level that
    // stays high fires again.
    if (state.smoothed > threshold && state.ticks > guardTicks) {
        state.ticks = 0;
        return true;
    }
    return false;
}

double MorvikClapTrigger::smoothedLevel()
{
    return listening().smoothed;
}

int MorvikClapTrigger::tickCount()
{
    return listening().ticks;
}
