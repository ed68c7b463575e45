#pragma once

#include "project/MorvikDrawAudioProtocol.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

namespace platform {
class AudioFileReader;
}

// Turns a song into the short list of values its waveform is drawn from: decodes the
// song file itself as float stereo at 44100 Hz in blocks of 4096 frames, keeps the
// first sample of each block and hands the list to the delegate. Made with create();
// it keeps itself alive until it reports.
class MorvikDrawAudio : public std::enable_shared_from_this<MorvikDrawAudio> {
public:
    static constexpr int blockFrames = 4096;
    static constexpr double sampleRate = 44100;
    static constexpr int channels = 2;

    static std::shared_ptr<MorvikDrawAudio> create();
    ~MorvikDrawAudio();

    // Held until the reader has reported.
    void setDelegate(std::shared_ptr<MorvikDrawAudioProtocol> delegate) { m_delegate = std::move(delegate); }
    // Starts reading the song and returns; the rest runs on a thread of its own.
    void drawAudio(const QUrl& assetURL);

    // Where earlier versions exported the song to before reading it; a file left
    // there is removed when a reading starts.
    static QString exportFilePath();

    // 0 on success, else the failing status (logged).
    long openFileForRead(const QUrl& url, double sr, int channelCount);
    // Frames read, or a negative status. With buffers, the frames are de-interleaved
    // into them (frames not read are zeroed); without, the block's first sample is
    // appended to the values.
    long readFloatsConsecutive(qint64 numFrames, std::vector<std::vector<float>>* buffers);
    // Closes the file and delivers the values.
    long closeFile();

private:
    MorvikDrawAudio();
    void readSong(const QString& path);
    long useFile(std::unique_ptr<platform::AudioFileReader> file, double sr, int channelCount);

    std::shared_ptr<MorvikDrawAudioProtocol> m_delegate;
    // Reading state.
    std::unique_ptr<platform::AudioFileReader> m_file;
    int m_channelCount = 0;
    double m_sampleRateRatio = 1.0;
    bool m_reachedEOF = false;
    QList<float> m_values;
};
