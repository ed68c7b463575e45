#pragma once

#include <QImage>
#include <QSize>

namespace platform::camera::detail {

// The synthetic camera's scene at one moment: colour bars, a square that crosses the
// picture every four seconds, the camera's running clock (minutes, seconds,
// hundredths) and the number of the still, drawn as segment digits so that no font is
// needed and any thread can draw it.
struct SyntheticMoment {
    QSize size;
    double elapsedSeconds = 0.0;
    qint64 counter = 0;
};

QImage renderSyntheticPicture(const SyntheticMoment& moment);

}  // namespace platform::camera::detail
