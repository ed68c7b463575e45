// The frame loop on "mediaInputQueue": one pixel buffer per frame of the render range
// at its presentation time, a pause after each, then the ending clip.
#include "project/MorvikEffectsViewController.h"
#include "render/MorvikFramePrefetch.h"
#include "render/MorvikRenderJob.h"
#include "render/MorvikRenderPixelBuffer.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderTimeline.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "util/MorvikGeneralUtils.h"
#include "util/MorvikImageUtils.h"

#include <algorithm>

void MorvikRenderJob::pause()
{
    platform::Clock::current().sleepFor(MorvikRenderThread::framePause());
}

// Counted from the moment the frame was handed to the writer, so that what the loop
// does meanwhile (the hand-over itself, starting on the next frame, logging) takes
// place inside the pause rather than after it.
void MorvikRenderJob::pauseAfterAppend(double handedAt)
{
    platform::Clock& clock = platform::Clock::current();
    clock.sleepFor(std::max(0.0, MorvikRenderThread::framePause() - (clock.now() - handedAt)));
}

bool MorvikRenderJob::passesLoopTests()
{
    for (;;) {
        if (isCanceled || isAbandoned) {
            platform::log(QStringLiteral("First cancel"));
            isRendering = false;
            return false;
        }
        if (m_writer->status() == platform::MovieWriter::Status::Failed) {
            platform::log(QStringLiteral("AV Asset Writer Failed"));
            isRendering = false;
            return false;
        }
        if (m_writer->isReadyForMoreMediaData())
            return true;
        // A busy input never ends the movie early.
        pause();
    }
}

bool MorvikRenderJob::appendFrame(const std::optional<platform::PixelBuffer>& buffer, platform::MediaTime time)
{
    return buffer && m_writer->appendPixelBuffer(*buffer, time);
}

std::optional<platform::PixelBuffer> MorvikRenderJob::pixelBufferFromCGImage(QImage image, float alpha,
                                                                            bool applyEffect)
{
    if (!isRendering)
        return std::nullopt;
    const int effect = applyEffect ? MorvikEffectsViewController::getRenderEffect() : 1;
    return drawPixelBuffer(std::move(image), m_movieSize.size, alpha, effect);
}

// Runs on the prefetch thread, one frame ahead of the loop. The file is read and
// decoded there; fitting into the movie size and effects other than 1 run on the main
// thread, which this thread waits for.
std::optional<platform::PixelBuffer> MorvikRenderJob::prepareFrame(int index)
{
    const QString path = index < m_framePaths.size() ? m_framePaths.at(index) : QString();
    QImage image = path.isEmpty() ? QImage() : MorvikImageUtils::createCGImage(path);
    const bool applyEffect = MorvikEffectsViewController::getRenderEffect() != 1;
    if (!m_movieSize.resized && !applyEffect)
        return pixelBufferFromCGImage(std::move(image), 1.0f, false);

    std::optional<platform::PixelBuffer> buffer;
    platform::dispatch::mainSync([&] {
        if (m_movieSize.resized)
            image = MorvikImageUtils::scaleImage(image, m_movieSize.size);
        if (applyEffect)
            buffer = pixelBufferFromCGImage(std::move(image), 1.0f, true);
    });
    if (!applyEffect)
        buffer = pixelBufferFromCGImage(std::move(image), 1.0f, false);
    return buffer;
}

void MorvikRenderJob::runFrameLoop()
{
    if (!m_writer)
        return;
    const int first = m_rangeStart;
    const int end = m_rangeEnd;
    if (end - first < 1) {
        platform::log(QStringLiteral("Render range is empty; nothing to write"));
        isRendering = false;
        endFrameLoop(false);
        return;
    }
    m_prefetch = std::make_unique<MorvikFramePrefetch>([this](int index) { return prepareFrame(index); });

    if (const std::optional<platform::PixelBuffer> buffer = m_prefetch->take(first)) {
        const double handedAt = platform::Clock::current().now();
        appendFrame(buffer, MorvikRenderTimeline::frameTime(0, m_frameRate));
        if (first + 1 < end)
            m_prefetch->prepareAhead(first + 1);
        pauseAfterAppend(handedAt);
    }

    bool succeeded = false;
    for (int position = 1;;) {
        if (!passesLoopTests())
            break;
        const int index = first + position;
        if (index < end) {
            std::optional<platform::PixelBuffer> buffer = m_prefetch->take(index);
            const double handedAt = platform::Clock::current().now();
            const bool appended = appendFrame(buffer, MorvikRenderTimeline::frameTime(position, m_frameRate));
            if (index + 1 < end)
                m_prefetch->prepareAhead(index + 1);
            platform::log(QStringLiteral("Frame %1 append result %2 status %3")
                              .arg(index)
                              .arg(appended ? 1 : 0)
                              .arg(static_cast<int>(m_writer->status())));
            buffer.reset();
            pauseAfterAppend(handedAt);
            MorvikGeneralUtils::print_free_memory();
            onMainAsync([number = index + 1](MorvikRenderThread& thread) { thread.updateProgressHandler(number); });
            ++position;
        } else if (m_appendMorvikEnding) {
            m_prefetch.reset();
            if (!runEndingPhase())
                break;
        } else {
            platform::log(QStringLiteral("Finished Rendering"));
            succeeded = true;
            break;
        }
    }
    endFrameLoop(succeeded);
}

void MorvikRenderJob::endFrameLoop(bool succeeded)
{
    m_prefetch.reset();
    platform::log(QStringLiteral("Render failed? %1").arg(succeeded ? 0 : 1));
    m_writer->markAsFinished();
    // A movie whose end could not be written (a full disk, most often) is no movie.
    if (!m_writer->finishWriting() && succeeded) {
        platform::log(QStringLiteral("Movie not completed: %1").arg(m_writer->errorDescription()));
        succeeded = false;
    }
    if (m_writer->status() == platform::MovieWriter::Status::Failed)
        m_failure = MorvikRenderFailures::forErrno(m_writer->failureErrno());
    isRendering = false;
    m_writer.reset();
    if (succeeded)
        finishSucceeded();
    else
        finishFailed();
}
