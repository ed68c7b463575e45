#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <atomic>
#include <future>
#include <memory>

class MorvikProjectViewController;

// What the project screen shares with its playback thread. The frame locations are
// fixed before any thread starts; the flags and the index are atomics, since both
// sides set and clear them; the current frame location is replaced under a lock.
struct MorvikSequenceState {
    QList<QUrl> frameLocations;  // the frames in capture order; empty where unresolved

    std::atomic<bool> isSequencePlaying{false};
    std::atomic<bool> frameDrawn{false};
    std::atomic<int> currentSequenceIndex{0};
    std::atomic<bool> isTrimming{false};
    std::atomic<bool> isLooping{false};
    std::atomic<int> trimStartFrame{0};
    std::atomic<int> trimEndFrame{0};
    // Each start of playback takes the next number; a thread whose number is no
    // longer the latest ends, so a quick pause and play never leaves two running.
    std::atomic<quint64> playbackNumber{0};

    // Dereferenced on the main thread only.
    QPointer<MorvikProjectViewController> screen;

    QUrl currentFrameLocation() const;
    void setCurrentFrameLocation(const QUrl& location);

private:
    mutable QMutex m_locationLock;
    QUrl m_currentFrameLocation;
};

// Thumbnails of the frames playback will show next, read and decoded while the
// playback thread waits between frames: a bounded few ahead, each on a thread of its
// own, so that decoding hides inside the pace even where one decode takes longer than
// it, without holding many pictures.
class MorvikPreviewReadAhead {
public:
    static constexpr int depth = 3;

    // The thumbnail of the frame at `location`: from the read-ahead when it is there
    // (waiting for its decode to end), else decoded now.
    QImage take(const QUrl& location);
    // Starts reading the frames that follow `index` by the playback rules, until
    // `depth` are held or on their way; drops those playback will no longer show.
    void fill(const MorvikSequenceState& state, int index);

private:
    struct Entry {
        QUrl location;
        std::shared_future<QImage> thumbnail;
    };
    QList<Entry> m_entries;
};

namespace MorvikSequencePlayback {

constexpr int previewFrameRate = 30;
constexpr float previewPixels = 500.0f;

// The milliseconds playback waits between frames: 1000 / the frame rate, in integers.
constexpr int paceMilliseconds(int frameRate)
{
    return 1000 / frameRate;
}

// Hands one frame to the preview: decoded on the calling thread (through the
// read-ahead when given), shown on the main thread. A frame that cannot be found or
// decoded counts as drawn, so that playback goes on.
void updateImageFrameBuffer(const std::shared_ptr<MorvikSequenceState>& state, const QUrl& location,
                            MorvikPreviewReadAhead* readAhead = nullptr);

// The index playback shows after `index`, or -1 when it reaches the end of the range
// (where it restarts or stops).
int nextPlaybackIndex(const MorvikSequenceState& state, int index);

// Where playback starting now goes from: at the end of its range it starts the range
// over, from its first frame.
int playbackStartIndex(const MorvikSequenceState& state);

// The playback thread's loop for start number `number`.
void animateSequenceThread(const std::shared_ptr<MorvikSequenceState>& state, quint64 number);

}  // namespace MorvikSequencePlayback
