#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace platform {
class MeteringRecorder;
class Timer;
}  // namespace platform

// Listens for a clap while a stop-motion capture runs: every 0.03 s it meters the
// sound input (nothing is recorded), smooths its peak as a linear amplitude and calls
// `detected` when the smoothed level passes 0.82 more than 100 ticks after the last
// detection. One listening at a time: the recorder, the timer, the smoothed level and
// the tick count are the class's, and level and count last for the whole run.
// Main thread.
class MorvikClapTrigger {
public:
    static constexpr double tickInterval = 0.03;
    static constexpr double smoothing = 0.05;  // weight of the newest level
    static constexpr double threshold = 0.82;
    static constexpr int guardTicks = 100;
    static constexpr int sampleRate = 44100;

    MorvikClapTrigger() = delete;

    // Starts listening in place of any earlier listening; `owner` keeps the timer, and
    // `detected` runs on each detection. False, with nothing started, when no recorder
    // can be made or its sound input does not start.
    static bool begin(QObject* owner, std::function<void()> detected);
    // Stops listening; nothing when not listening.
    static void stop();
    static bool isListening();

    static double smoothedLevel();
    static int tickCount();

private:
    // One tick: meters, smooths, counts; true on a detection.
    static bool levelTimerCallback();
    // One tick that heard `peakDecibels`: smooths and counts; true on a detection.
    static bool tick(double peakDecibels);
};
