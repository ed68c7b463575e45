#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

namespace platform {

// Reads the first audio stream of any file libavformat opens (MP3, AAC in MP4, FLAC,
// Ogg Vorbis, WAV ...) as interleaved 32-bit float frames at the client rate and
// channel count, resampled and remixed on the way. Only a small buffer is held, never
// the whole sound. One thread at a time.
class AudioFileReader {
public:
    AudioFileReader();
    ~AudioFileReader();
    AudioFileReader(const AudioFileReader&) = delete;
    AudioFileReader& operator=(const AudioFileReader&) = delete;

    // 0 when the file opened with an audio stream, else a negative FFmpeg status.
    int open(const QString& path);
    // The file's own format; 0 before open.
    double fileSampleRate() const;
    int fileChannels() const;
    // The frames read from now on; 0 or a negative FFmpeg status.
    int setClientFormat(int sampleRate, int channels);
    // Drops the sound before `seconds` from the stream's start (counted in decoded
    // samples, so exact whatever the container's seeking); before the first read.
    void skipTo(double seconds);

    // Reads up to `frames` frames into `interleaved` (room for frames × channels
    // floats): the number read, 0 at the end, or a negative FFmpeg status.
    qint64 read(float* interleaved, qint64 frames);
    QString errorText() const { return m_errorText; }

    void close();

private:
    struct State;
    int fail(int error, const QString& what);
    int decodeMore();
    int convert(const quint8* const* samples, int count);

    std::unique_ptr<State> m_state;
    QString m_errorText;
};

}  // namespace platform
