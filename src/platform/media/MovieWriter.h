#pragma once

#include "platform/media/MediaTime.h"

#include <QSize>
#include <QString>
#include <atomic>
#include <memory>

namespace platform {

class PixelBuffer;

// Writes one H.264 video track into an MP4 or QuickTime file with FFmpeg. Frames are
// appended with rational presentation times whose timescale is the frame rate; the
// encoder runs at libx264's defaults. Used from one thread at a time (the render
// queue); status() may be read from any thread.
class MovieWriter {
public:
    enum class FileType { MPEG4, QuickTimeMovie };
    enum class Status { Unknown, Writing, Completed, Failed };

    MovieWriter(QString path, FileType type);
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Puts the movie's index at the start of the file, so playback can begin at once.
    void setShouldOptimizeForNetworkUse(bool optimize);
    // The one video input. H.264 4:2:0 needs even sizes: an odd width or height loses
    // its last column or row.
    void addVideoInput(int width, int height);
    QSize encodedSize() const;

    bool startWriting();
    // Times appended are taken relative to this one.
    void startSessionAtSourceTime(MediaTime time);
    bool isReadyForMoreMediaData() const;
    // Encodes one frame shown from `time` on; times must increase. A frame of another
    // size is drawn at the top left over black, cut off where it is larger.
    bool appendPixelBuffer(const PixelBuffer& buffer, MediaTime time);
    void markAsFinished();
    // Flushes the encoder and completes the file; true when it is complete.
    bool finishWriting();

    Status status() const { return m_status.load(); }
    QString errorDescription() const;
    QString path() const { return m_path; }

private:
    struct Encoder;

    bool openEncoder(qint32 timescale);
    bool encode(bool flush);
    void fail(const QString& what, int ffmpegError = 0);

    QString m_path;
    FileType m_type;
    bool m_optimizeForNetwork = false;
    QSize m_encodedSize;
    MediaTime m_sessionStart;
    qint64 m_lastPts = -1;
    bool m_inputFinished = false;
    std::atomic<Status> m_status{Status::Unknown};
    QString m_error;
    std::unique_ptr<Encoder> m_encoder;
};

}  // namespace platform
