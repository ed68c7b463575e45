#pragma once

#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "render/MorvikMovieSize.h"
#include "render/MorvikRenderFailure.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorvikFramePrefetch;
class MorvikRenderThread;
class RenderedRecord;

namespace platform::dispatch {
class SerialQueue;
}

// The work of one render, shared by the thread that starts it, "mediaInputQueue" and
// the render thread object, so that it can finish even when that object goes first.
// The worker side never touches a record, a screen or the object itself: it asks the
// main thread, through `owner`, which is checked there.
class MorvikRenderJob : public std::enable_shared_from_this<MorvikRenderJob> {
public:
    explicit MorvikRenderJob(MorvikRenderThread* owner);
    ~MorvikRenderJob();

    // The start of the render, on a thread of its own.
    void main();

    std::atomic<bool> isRendering{false};
    std::atomic<bool> isCanceled{false};
    // The render thread object has gone: the render stops as if cancelled, and nothing
    // is reported.
    std::atomic<bool> isAbandoned{false};

    // The render's work (start, frames, finishing) has ended, whatever its outcome;
    // with a song, once the mix has taken over.
    std::atomic<bool> hasEnded{false};
    // Renders whose work has not ended, their thread objects gone or not.
    static std::atomic<int> inProgress;

    // Values of the render; each is set before it is first read elsewhere.
    // The movie's own path; while it is being written it lies at writingPath().
    QString videoPath() const;
    QString writingPath() const;
    // The movie's and the thumbnail's temporary files, claimed from the start of the
    // render to the end of its work.
    QStringList temporaryPaths() const;
    int frameRate() const { return m_frameRate; }
    QString quality() const { return m_quality; }
    QString encoder() const { return m_encoder; }
    int rangeStart() const { return m_rangeStart; }
    int rangeFrames() const { return m_rangeEnd - m_rangeStart; }

    // The ending-appended flag of the last render.
    static std::atomic<bool> endingAppended;

private:
    struct StartInputs;

    std::optional<StartInputs> readStartInputs();
    bool takeFramesFromProjectScreen();
    void setupRenderWithFormat(platform::MovieWriter::FileType type, const QString& path, QSize size);
    void startRendering();

    // The frame loop, on "mediaInputQueue".
    void runFrameLoop();
    // The loop's three tests before every frame: stop requested, writer failed, and,
    // while the input is busy, a pause and the tests again. False ends the loop.
    bool passesLoopTests();
    bool appendFrame(const std::optional<platform::PixelBuffer>& buffer, platform::MediaTime time);
    void pause();
    void pauseAfterAppend(double handedAt);
    std::optional<platform::PixelBuffer> prepareFrame(int index);
    std::optional<platform::PixelBuffer> pixelBufferFromCGImage(QImage image, float alpha, bool applyEffect);
    bool runEndingPhase();
    void endFrameLoop(bool succeeded);

    // After the loop, on "mediaInputQueue".
    void finishFailed();
    void finishSucceeded();
    void writeClipThumbnail(const QString& thumbPath);
    RenderedRecord* recordAndMoveIntoPlace(const QString& thumbPath);
    void showFailure(MorvikRenderFailure cause);
    void endWork();

    // Runs `work` with the render thread object on the main thread, if it still exists.
    void onMainAsync(std::function<void(MorvikRenderThread&)> work) const;
    void onMainSync(const std::function<void(MorvikRenderThread&)>& work) const;

    QPointer<MorvikRenderThread> m_owner;

    int m_frameRate = 0;
    QString m_quality;
    QString m_encoder;
    bool m_appendMorvikEnding = false;
    bool m_appendAudio = false;
    mutable std::mutex m_pathMutex;
    QString m_videoPath;
    MorvikRenderFailure m_failure = MorvikRenderFailure::Unknown;

    MorvikMovieSize m_movieSize;
    int m_rangeStart = 0;
    int m_rangeEnd = 0;
    QStringList m_framePaths;  // every frame of the project, resolved; empty where unresolvable

    std::unique_ptr<platform::MovieWriter> m_writer;
    std::unique_ptr<MorvikFramePrefetch> m_prefetch;
    std::unique_ptr<platform::dispatch::SerialQueue> m_queue;
};
