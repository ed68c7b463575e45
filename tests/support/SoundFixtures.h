#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace testing_support {

// A song written by the ffmpeg program: silence with a 1 kHz tone ("marker") of known
// place and length, stereo at `sampleRate`, in the format the file's extension names
// (.mp3, .m4a, .flac, .ogg, .wav), tagged with title and artist when given.
struct SongSpec {
    double seconds = 8.0;
    double markerAt = -1;  // no marker when negative
    double markerLength = 0.25;
    int sampleRate = 44100;
    QString title;
    QString artist;
    bool tone = false;  // a steady tone over the whole song instead of silence
};
// Returns false (and says why on stderr) when ffmpeg failed.
bool writeSong(const QString& path, const SongSpec& spec);
// An exact number of sample frames of a steady tone, as WAV.
bool writeToneFrames(const QString& path, qint64 frames, int sampleRate = 44100);

// What libavformat decodes back from a file's first audio stream.
struct DecodedSound {
    bool opened = false;
    QString codec;    // e.g. "aac"
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> left;  // the first channel, at the file's rate
    double seconds() const { return sampleRate ? double(left.size()) / sampleRate : 0.0; }
    // The first time from which the sound is louder than `level` (peak), or -1.
    double firstLoudAt(double level = 0.1, double from = 0.0) const;
    // The loudest sample in [from, to) seconds.
    float peakBetween(double from, double to) const;
};
DecodedSound decodeSound(const QString& path);

// The data of every packet of the first video stream, in file order.
QList<QByteArray> videoPackets(const QString& path);

}  // namespace testing_support
