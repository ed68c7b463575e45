#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace testing_support {

// What libavformat reads back from a movie file: its container, its video track and
// the presentation time of every frame.
struct MovieInfo {
    bool opened = false;
    QString container;  // libavformat's names, e.g. "mov,mp4,m4a,3gp,3g2,mj2"
    QString majorBrand; // "isom" for MP4, "qt  " for QuickTime
    QString codec;      // e.g. "h264"
    int width = 0;
    int height = 0;
    int timescale = 0;             // the track's time base denominator
    QList<double> frameSeconds;    // presentation times, in order
    bool indexBeforeData = false;  // "moov" comes before "mdat"
    // The stream's colour tags by libavutil's names ("bt709", "tv", "unknown" ...).
    QString colourSpace;
    QString colourPrimaries;
    QString colourTransfer;
    QString colourRange;
};

MovieInfo probeMovie(const QString& path);
// The decoded frame at `index` (in presentation order), as RGB, converted back with
// the matrix and range the frame is tagged with (BT.601 when untagged, as players do
// for small frames).
QImage decodeFrame(const QString& path, int index);

}  // namespace testing_support
