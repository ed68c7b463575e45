#pragma once

#include "platform/media/MediaTime.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

class PixelBuffer;

// Writes one H.264 video track into an MP4 or QuickTime file with FFmpeg. Frames are
// appended with rational presentation times whose timescale is the frame rate; the
// encoder runs at libx264's defaults. Used from one thread at a time (the render
// queue); status() may be read from any thread.
//
// Appending hands the frame to an encoding thread of the writer's own and returns, so
// the caller can prepare the next frame meanwhile. One appended frame may wait while
// another is encoded; an append that finds one waiting blocks until the encoder takes
// it, which keeps memory bounded without a busy wait. Encoding errors show in status().
//
// Frames are converted with the BT.709 matrix into limited-range YUV and the stream is
// tagged BT.709 (matrix, primaries, transfer, range) at every size, so players show the
// frames' own colours.
class MovieWriter {
public:
    enum class FileType { MPEG4, QuickTimeMovie };
    enum class Status { Unknown, Writing, Completed, Failed };

    MovieWriter(QString path, FileType type);
    virtual ~MovieWriter();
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
    virtual bool isReadyForMoreMediaData() const;
    // Queues one frame shown from `time` on; times must increase. A frame of another
    // size is drawn at the top left over black, cut off where it is larger. Besides
    // premultiplied ARGB the buffer's image may hold any 32-bit layout QImage has
    // (premultiplied or opaque RGBA bytes are taken without a copy). The buffer
    // is shared, not copied: change it afterwards only through its image (which then
    // detaches).
    bool appendPixelBuffer(const PixelBuffer& buffer, MediaTime time);
    void markAsFinished();
    // Encodes what is queued, flushes the encoder and completes the file; true when it
    // is complete.
    virtual bool finishWriting();

    Status status() const { return m_status.load(); }
    QString errorDescription() const;
    // The system's error number (errno) behind a failure that came from the file, such
    // as ENOSPC or EACCES; 0 when there is none or the cause lies elsewhere.
    int failureErrno() const;
    QString path() const { return m_path; }

private:
    struct Encoder;
    struct FrameQueue;

    bool openEncoder(qint32 timescale);
    void encodeQueuedFrames();
    bool encodeFrame(const QImage& image, qint64 pts);
    bool encode(bool flush);
    void stopEncodingThread();
    void fail(const QString& what, int ffmpegError = 0);

    QString m_path;
    FileType m_type;
    bool m_optimizeForNetwork = false;
    QSize m_encodedSize;
    MediaTime m_sessionStart;
    qint64 m_lastPts = -1;
    bool m_inputFinished = false;
    std::atomic<Status> m_status{Status::Unknown};
    mutable std::mutex m_errorMutex;
    QString m_error;
    int m_failureErrno = 0;
    std::unique_ptr<Encoder> m_encoder;
    std::unique_ptr<FrameQueue> m_queue;
};

}  // namespace platform
