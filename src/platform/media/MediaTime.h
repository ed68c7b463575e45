#pragma once

#include <QtGlobal>

namespace platform {

// A rational time: value / timescale seconds. Movies use the frame rate as timescale,
// so every frame time is exact.
struct MediaTime {
    qint64 value = 0;
    qint32 timescale = 1;

    double seconds() const { return timescale > 0 ? double(value) / timescale : 0.0; }
    friend bool operator==(const MediaTime&, const MediaTime&) = default;
};

inline MediaTime mediaTimeMake(qint64 value, qint32 timescale)
{
    return {value, timescale};
}

// Sum of two times of the same timescale (the only kind the app adds).
inline MediaTime mediaTimeAdd(MediaTime a, MediaTime b)
{
    Q_ASSERT(a.timescale == b.timescale);
    return {a.value + b.value, a.timescale};
}

}  // namespace platform
